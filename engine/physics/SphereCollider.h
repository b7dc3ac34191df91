#pragma once
#include "engine/physics/Collider.h"

namespace Engine {

// The radius scales with the largest component of the world scale.
class SphereCollider : public Collider {
public:
    glm::vec3 center{0.0f};
    float radius = 0.5f;

    void GetShapeKey(ShapeKey& key) const override;
    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) const override;
    glm::vec3 ShapeCenter() const override { return center; }
    float ShapeVolume(const glm::vec3& scale) const override;
};

}  // namespace Engine
