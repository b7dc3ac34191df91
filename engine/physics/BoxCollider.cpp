/*
 * Turns the box's centre and size into a rebuild key, a Bullet box and a volume.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/physics/BulletMath.h"

namespace Engine {

void BoxCollider::GetShapeKey(ShapeKey& key) const {
    key.values = {center.x, center.y, center.z, size.x, size.y, size.z, 0.0f, 0.0f};
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const glm::vec3& scale) const {
    // Bullet takes half extents; abs keeps them from going negative when a mirrored object has
    // negative scale.
    return std::make_unique<btBoxShape>(ToBt(glm::abs(size * scale) * 0.5f));
}

float BoxCollider::ShapeVolume(const glm::vec3& scale) const {
    const glm::vec3 s = glm::abs(size * scale);
    return s.x * s.y * s.z;
}

}  // namespace Engine
