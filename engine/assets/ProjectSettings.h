#pragma once
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace Engine {

// The project settings file (default key "ProjectSettings/project.json"):
//   {"version": "1.0.0",
//    "layers": {"8": "Ground", "9": "Obstacle", ...},       (or a list of up to 32 names)
//    "ignoredCollisions": [["Wave", "Car"], ...]}            (layer pairs that never collide)
// Loading names the layers (Layers::SetName) and keeps the collision matrix for the physics module.
class ProjectSettings {
public:
    static constexpr const char* DefaultKey = "ProjectSettings/project.json";

    // Throws ContentError; the previous settings stay when the file is bad.
    static void Load(const std::string& key = DefaultKey);
    static void Load(const std::string& key, const std::filesystem::path& root);

    // Layer pairs that do not collide, each with the lower number first, sorted.
    static const std::vector<std::pair<int, int>>& IgnoredLayerPairs();
    static bool LayersCollide(int a, int b);
    static const std::string& Version();
    // Built-in layer names, no ignored pairs, empty version.
    static void Reset();
};

}  // namespace Engine
