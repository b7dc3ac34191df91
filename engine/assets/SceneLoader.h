#pragma once
#include <string>
#include <vector>

#include "engine/assets/AssetHandle.h"

namespace Engine {

class GameObject;
class Scene;

// Loads a scene file ({"objects": [...]}, the prefab format's object nodes) into a scene:
// the file is loaded as a template, its roots are copied into the scene together (references
// between roots are kept) and activated. The template's handle is returned for the caller to keep
// or release.
class SceneLoader {
public:
    static constexpr const char* GameSceneKey = "Assets/Ondrel/Scenes/Game.scene";

    struct Result {
        std::vector<GameObject*> roots;
        AssetHandle handle;
    };
    // Throws ContentError; nothing is added to the scene then.
    static Result Load(const std::string& key, Scene& scene);
};

}  // namespace Engine
