#pragma once
#include <string>

#include "engine/actions/InstructionArgs.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectRef.h"

namespace Engine {

// A designer field that names an object: a fixed one, or the running list's target or self.
class PropertyGetGameObject {
public:
    enum class Kind { None, GameObject, Target, Self };

    Kind kind = Kind::GameObject;
    ObjectRef<Engine::GameObject> gameObject;  // used by Kind::GameObject

    static PropertyGetGameObject Fixed(Engine::GameObject* go);
    static PropertyGetGameObject Target();
    static PropertyGetGameObject Self();
    static PropertyGetGameObject None();

    // The object for these arguments, or null.
    Engine::GameObject* Get(const InstructionArgs& args) const;
    // "(none)", the fixed object's name, "Target" or "Self".
    std::string ToString() const;
};

}  // namespace Engine
