/*
 * Builds the text that what() returns: "file at path: problem", without the path when it is empty.
 */
#include "engine/assets/ContentError.h"

namespace Engine {

namespace {
std::string Compose(const std::string& file, const std::string& path, const std::string& problem) {
    std::string text = file.empty() ? std::string("content") : file;
    if (!path.empty()) text += " at " + path;
    return text + ": " + problem;
}
}  // namespace

// The base is initialised before the members, so Compose reads the strings before they are moved
// from.
ContentError::ContentError(std::string file, std::string jsonPath, std::string problem)
    : std::runtime_error(Compose(file, jsonPath, problem)),
      _file(std::move(file)),
      _jsonPath(std::move(jsonPath)),
      _problem(std::move(problem)) {}

}  // namespace Engine
