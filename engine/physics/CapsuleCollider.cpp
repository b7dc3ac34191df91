/*
 * Derives one set of scaled dimensions and uses it for both the Bullet capsule and its volume, so
 * the two cannot disagree, while the key holds the unscaled fields.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletMath.h"

namespace Engine {

namespace {
struct Dims {
    float radius;
    float cylinder;  // between the two cap centres
    int axis;
};
// With direction 1, radius 0.5, height 2 and scale (1, 2, 3), the radius becomes 1.5, the height 4
// and the cylinder 1.
Dims Scaled(const CapsuleCollider& c, const glm::vec3& scale) {
    const glm::vec3 s = glm::abs(scale);
    // An out-of-range direction falls back to Y.
    const int axis = (c.direction >= 0 && c.direction <= 2) ? c.direction : 1;
    const float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    const float r = std::abs(c.radius) * across;
    const float h = std::abs(c.height) * s[axis];
    // Bullet wants the length between cap centres; a height below the diameter leaves 0, which is
    // a sphere.
    return {r, std::max(0.0f, h - 2.0f * r), axis};
}
}  // namespace

void CapsuleCollider::GetShapeKey(ShapeKey& key) const {
    key.values = {center.x, center.y, center.z, radius, height, static_cast<float>(direction), 0.0f, 0.0f};
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const glm::vec3& scale) const {
    const Dims d = Scaled(*this, scale);
    switch (d.axis) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(d.radius, d.cylinder);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(d.radius, d.cylinder);
        default:
            return std::make_unique<btCapsuleShape>(d.radius, d.cylinder);
    }
}

float CapsuleCollider::ShapeVolume(const glm::vec3& scale) const {
    const Dims d = Scaled(*this, scale);
    const float pi = static_cast<float>(M_PI);
    return pi * d.radius * d.radius * d.cylinder + 4.0f / 3.0f * pi * d.radius * d.radius * d.radius;
}

}  // namespace Engine
