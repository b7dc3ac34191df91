/*
 * Moves its object towards a fixed world-space offset from the target, then turns it to look
 * there. The position is set before Aim runs, because Aim measures the direction from the new
 * place. _velocity carries the easing from one frame to the next, and SnapToTarget clears it so
 * that old motion does not continue after a jump.
 */
#include "engine/render/CameraFollow.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Time.h"

namespace Engine {

namespace {
// The usual critically damped smoothing step towards `goal`.
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& goal, glm::vec3& velocity, float smoothTime, float dt) {
    const float omega = 2.0f / std::max(smoothTime, 1e-4f);
    const float x = omega * dt;
    // Approximates exp(-x) and stays within 0..1 however long the frame, which keeps the spring
    // stable.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const glm::vec3 change = current - goal;
    const glm::vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    return goal + (change + temp) * decay;
}
}  // namespace

void CameraFollow::Aim() {
    const glm::vec3 look = target->position() + lookOffset - transform()->position();
    // Too close to the looked-at point there is no direction to normalise, so the old rotation
    // stays.
    if (glm::dot(look, look) < 1e-8f) return;
    // World +Y up; quatLookAtLH keeps +Z forward.
    transform()->SetRotation(glm::quatLookAtLH(glm::normalize(look), glm::vec3(0, 1, 0)));
}

void CameraFollow::SnapToTarget() {
    if (!target) return;
    transform()->SetPosition(target->position() + offset);
    _velocity = glm::vec3(0.0f);
    Aim();
}

void CameraFollow::LateUpdate() {
    if (!target) return;
    const glm::vec3 goal = target->position() + offset;
    if (smoothTime <= 0.0f || Time::deltaTime() <= 0.0f) {
        // When no time has passed an eased camera holds its place, but it still aims.
        if (smoothTime <= 0.0f) transform()->SetPosition(goal);
    } else {
        transform()->SetPosition(SmoothDamp(transform()->position(), goal, _velocity, smoothTime, Time::deltaTime()));
    }
    Aim();
}

}  // namespace Engine
