/*
 * Declares the box-shaped collider, whose public fields feed the shape key, so edits to them show
 * up when keys are compared.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace Engine {

class BoxCollider : public Collider {
public:
    glm::vec3 center{0.0f};
    // Full edge lengths before scaling.
    glm::vec3 size{1.0f};

    void GetShapeKey(ShapeKey& key) const override;
    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) const override;
    glm::vec3 ShapeCenter() const override { return center; }
    float ShapeVolume(const glm::vec3& scale) const override;
};

}  // namespace Engine
