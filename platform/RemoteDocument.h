#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace Ondrel::Platform {

// The remote configuration document, whatever carried it: at most this many bytes...
constexpr size_t MaxRemoteDocumentBytes = 1 << 20;

// ...holding one JSON object. Each member becomes a value: strings as they stand, other JSON
// values as their compact text. Throws std::runtime_error with the reason.
std::map<std::string, std::string> ParseRemoteDocument(std::string_view body);

}  // namespace Ondrel::Platform
