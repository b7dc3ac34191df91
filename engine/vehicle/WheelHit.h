#pragma once
#include <glm/glm.hpp>

namespace Engine {

class Collider;

// Where a wheel touches the ground.
struct WheelHit {
    glm::vec3 point{0.0f};   // world space
    glm::vec3 normal{0.0f};  // of the ground, world space
    Collider* collider = nullptr;
};

}  // namespace Engine
