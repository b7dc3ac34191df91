#pragma once
#include <stdexcept>
#include <string>

namespace Engine {

// A content file that cannot be loaded: names the file (its asset key), the JSON path of the
// offending value (a JSON pointer such as "/children/0/components/1/fields/speed") and the problem.
class ContentError : public std::runtime_error {
public:
    ContentError(std::string file, std::string jsonPath, std::string problem);

    const std::string& file() const { return _file; }
    const std::string& jsonPath() const { return _jsonPath; }
    const std::string& problem() const { return _problem; }

private:
    std::string _file;
    std::string _jsonPath;
    std::string _problem;
};

}  // namespace Engine
