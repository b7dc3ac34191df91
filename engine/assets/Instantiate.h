#pragma once
#include <type_traits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/CloneMap.h"
#include "engine/core/GameObject.h"

namespace Engine {

// Deep copies of an object (a loaded template or a live object), Unity-style:
// - references from the copy into the copied tree point to the copies; references outside stay;
// - the copy goes into the parent's scene, or the active scene without a parent;
// - Awake and OnEnable run at once for the active objects of the copy, after every field is set;
//   Start runs later, before the copy's first update;
// - the copy keeps the original's name.
// Throws ContentError when the tree holds a component of an unregistered type (nothing stays).

// Without keepLocal the copy keeps the original's world pose; with it, its local values under
// the new parent.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr, bool keepLocal = false);
// At a world position and rotation.
GameObject* Instantiate(const GameObject* original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);

namespace detail {
GameObject* InstantiateMapped(const GameObject* original, Transform* parent, bool keepLocal, const glm::vec3* position,
                              const glm::quat* rotation, CloneMap& map);
}

// Copies the component's whole object and returns the copy's matching component.
template <typename T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T* original, Transform* parent = nullptr,
                                                        bool keepLocal = false) {
    CloneMap map;
    detail::InstantiateMapped(original ? original->gameObject() : nullptr, parent, keepLocal, nullptr, nullptr, map);
    return map.Remap(const_cast<T*>(original));
}
template <typename T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T* original, const glm::vec3& position,
                                                        const glm::quat& rotation, Transform* parent = nullptr) {
    CloneMap map;
    detail::InstantiateMapped(original ? original->gameObject() : nullptr, parent, false, &position, &rotation, map);
    return map.Remap(const_cast<T*>(original));
}

}  // namespace Engine
