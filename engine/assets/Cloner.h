#pragma once
#include <vector>

#include "engine/assets/CloneMap.h"

namespace Engine {

class GameObject;
class Scene;
class Transform;

// Deep copies of object trees through the type registry: every registered field is copied, and
// references to anything inside the copied trees are remapped to the copies.
class Cloner {
public:
    // Copies the trees into `scene` under `parent`, all in one map so references between them
    // are remapped too. The copies' roots are left inactive (no hook has run) and keep the
    // originals' local position, rotation and scale; the caller places and activates them.
    // Throws ContentError for a component whose type is not registered; nothing stays then.
    static std::vector<GameObject*> CopyTrees(const std::vector<const GameObject*>& originals, Scene& scene,
                                              Transform* parent, CloneMap& map);
};

}  // namespace Engine
