#pragma once
#include <glm/glm.hpp>

namespace Engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform() const;
};

// Whether a query sees trigger colliders. UseGlobal follows Physics::queriesHitTriggers().
enum class QueryTriggerInteraction : int { UseGlobal = 0, Ignore = 1, Collide = 2 };

}  // namespace Engine
