#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace Engine {

// The text of a content file as a designer would write it: two spaces of indent per level; a
// list or object on one line when it nests at most one level (a vector, a transform, a
// reference) and the line stays within 100 columns; every fractional number as the shortest
// decimal that reads back as the same float, since content numbers are read as floats (3.4,
// not 3.4000000000000004), and whole ones as integers. Ends with a newline.
std::string ContentText(const nlohmann::ordered_json& doc);

}  // namespace Engine
