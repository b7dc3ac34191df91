#pragma once
#include "engine/core/Event.h"

namespace Engine {

class GameObject;

// The object that the framework's facilities treat as the player. Reads as none once that
// object is destroyed.
class PlayerShortcut {
public:
    static void Set(GameObject* player);
    static GameObject* Get();
    // Raised by Set with the new player (or null).
    static inline Event<GameObject*> changed;
};

}  // namespace Engine
