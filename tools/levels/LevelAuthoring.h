#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace Ondrel::Tools {

// The authoring step of level content. The hinged boards of a level are set up by their own
// Initialize, which the game never runs: this runs it on every Rotate and RotateLink of a level
// prefab and writes what it added or set (layers, colliders, bodies, joints with their anchors,
// axes, motors and connected bodies, water physics, floating objects) back into the prefab's
// file, leaving the rest of the file as it was. Running it again rebuilds the same joints.
class LevelAuthoring {
public:
    explicit LevelAuthoring(std::filesystem::path contentRoot) : _contentRoot(std::move(contentRoot)) {}

    // Writes the level prefab with that key; returns one line per board set up (none, and
    // nothing written, for a level without hinged boards). Throws
    // ContentError for bad content or what cannot be written, and std::runtime_error for a
    // mechanism without its board or an anchor.
    std::vector<std::string> Author(const std::string& key) const;

private:
    std::filesystem::path _contentRoot;
};

}  // namespace Ondrel::Tools
