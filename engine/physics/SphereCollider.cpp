/*
 * Builds a Bullet sphere and computes its volume from the same scaled radius, so both describe one
 * size.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletMath.h"

namespace Engine {

namespace {
// A sphere stays a sphere, so the largest axis wins: radius 0.5 at scale (1, -3, 2) gives 1.5.
// Absolute values keep mirrored scales positive.
float ScaledRadius(float radius, const glm::vec3& scale) {
    const glm::vec3 s = glm::abs(scale);
    return std::abs(radius) * std::max({s.x, s.y, s.z});
}
}  // namespace

void SphereCollider::GetShapeKey(ShapeKey& key) const {
    key.values = {center.x, center.y, center.z, radius, 0.0f, 0.0f, 0.0f, 0.0f};
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const glm::vec3& scale) const {
    return std::make_unique<btSphereShape>(ScaledRadius(radius, scale));
}

float SphereCollider::ShapeVolume(const glm::vec3& scale) const {
    const float r = ScaledRadius(radius, scale);
    return 4.0f / 3.0f * static_cast<float>(M_PI) * r * r * r;
}

}  // namespace Engine
