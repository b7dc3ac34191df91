/*
 * Makes a deep copy of an object and places it. Both overloads start with an empty CloneMap and
 * hand over to InstantiateMapped, which copies the tree, sets the pose of its root and only then
 * the active flag. The map is a parameter so that a caller can look up the copy of a component
 * afterwards, as the component templates in the header do.
 */
#include "engine/assets/Instantiate.h"

#include <stdexcept>

#include "engine/assets/Cloner.h"
#include "engine/core/Assert.h"
#include "engine/core/Scene.h"

namespace Engine {

namespace detail {
GameObject* InstantiateMapped(const GameObject* original, Transform* parent, bool keepLocal, const glm::vec3* position,
                              const glm::quat* rotation, CloneMap& map) {
    if (!original || !original->IsAlive())
        throw std::invalid_argument("Instantiate: the original is missing or destroyed");
    Scene* scene = parent ? &parent->gameObject()->scene() : Scene::Active();
    if (!scene) throw ONDREL_LOGIC_ERROR("Instantiate: no active scene");
    GameObject* copy = Cloner::CopyTrees({original}, *scene, parent, map).front();
    Transform* t = copy->transform();
    const Transform* from = original->transform();
    // With an explicit pose only position and rotation are set; the scale stays as CopyTrees left
    // it.
    if (position && rotation) {
        t->SetPositionAndRotation(*position, *rotation);
    } else if (!keepLocal) {
        t->SetPositionAndRotation(from->position(), from->rotation());
        if (parent) {
            const glm::vec3 parentScale = parent->lossyScale();
            const glm::vec3 world = from->lossyScale();
            // Divides the parent's scale out: world scale 2 under a parent of scale 4 gives local
            // 0.5. An axis on which the parent's scale is 0 takes the world value undivided.
            t->SetLocalScale(glm::vec3(parentScale.x != 0 ? world.x / parentScale.x : world.x,
                                       parentScale.y != 0 ? world.y / parentScale.y : world.y,
                                       parentScale.z != 0 ? world.z / parentScale.z : world.z));
        } else {
            t->SetLocalScale(from->lossyScale());
        }
    }
    // Last, so that whatever activation runs finds the copy already placed.
    copy->SetActive(original->activeSelf());
    return copy;
}
}  // namespace detail

GameObject* Instantiate(const GameObject* original, Transform* parent, bool keepLocal) {
    CloneMap map;
    return detail::InstantiateMapped(original, parent, keepLocal, nullptr, nullptr, map);
}

GameObject* Instantiate(const GameObject* original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
    CloneMap map;
    return detail::InstantiateMapped(original, parent, false, &position, &rotation, map);
}

}  // namespace Engine
