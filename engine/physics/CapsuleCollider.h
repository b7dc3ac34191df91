#pragma once
#include "engine/physics/Collider.h"

namespace Engine {

// A capsule along local X (direction 0), Y (1) or Z (2); height is end to end, caps included.
class CapsuleCollider : public Collider {
public:
    glm::vec3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    void GetShapeKey(ShapeKey& key) const override;
    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) const override;
    glm::vec3 ShapeCenter() const override { return center; }
    float ShapeVolume(const glm::vec3& scale) const override;
};

}  // namespace Engine
