#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Transform.h"

namespace Engine {

// Keeps its object (a camera) at `offset` from a target and looking at it, easing towards
// the place with a critically damped spring. Runs in LateUpdate, after the target moved.
class CameraFollow final : public Component {
public:
    ObjectRef<Transform> target;
    glm::vec3 offset{0.0f, 3.0f, -9.0f};     // world units from the target
    glm::vec3 lookOffset{0.0f, 0.5f, 0.0f};  // the point looked at, from the target
    float smoothTime = 0.35f;                // seconds to close most of the gap; 0 follows at once

    // Jumps to the place now (after a reset, so the view does not sweep across the level).
    void SnapToTarget();
    void LateUpdate() override;

private:
    void Aim();
    glm::vec3 _velocity{0.0f};
};

}  // namespace Engine
