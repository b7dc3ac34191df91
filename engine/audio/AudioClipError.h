#pragma once
#include <stdexcept>
#include <string>

namespace Engine {

// A sound file that cannot be used: names the file and what is wrong with it.
class AudioClipError : public std::runtime_error {
public:
    AudioClipError(std::string file, std::string problem)
        : std::runtime_error("sound file '" + file + "': " + problem),
          _file(std::move(file)),
          _problem(std::move(problem)) {}

    const std::string& file() const { return _file; }
    const std::string& problem() const { return _problem; }

private:
    std::string _file;
    std::string _problem;
};

}  // namespace Engine
