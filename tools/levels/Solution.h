#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace Ondrel::Tools {

// A stored way through one level: where each tray object is dropped, in tray order, and how the
// attempt is finished.
struct Solution {
    int level = 0;
    std::vector<glm::vec2> drops;  // world x, y on the play plane
    double motorDelaySeconds = 1.0;
    double timeoutSeconds = 30.0;
    int expectStars = 0;
    // What the level's gates ask of it (ondrel-levels analyse --gate): the mechanisms it teaches
    // ("bomb", "hinge", "platform"), without which the line must lose, and whether it teaches
    // timing, which lets its GO window be narrower.
    std::vector<std::string> teaches;
    bool timing = false;

    // The content key of a level's solution file.
    static std::string Key(int level);
    // Reads a solution file; throws std::runtime_error naming the file, the JSON path and the problem.
    static Solution Load(const std::filesystem::path& file);
    static Solution Parse(const std::string& text, const std::string& source);
};

}  // namespace Ondrel::Tools
