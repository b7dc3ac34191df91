/*
 * Picks the first enabled light in the active scene's order as the main one, and takes a light's
 * direction from its object's forward axis.
 */
#include "engine/render/Light.h"

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace Engine {

glm::vec3 Light::direction() const { return transform()->forward(); }

Light* Light::main() {
    Scene* scene = Scene::Active();
    if (!scene) return nullptr;
    for (Light* l : scene->FindObjectsOfType<Light>())
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

}  // namespace Engine
