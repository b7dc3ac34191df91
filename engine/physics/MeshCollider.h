#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/physics/Collider.h"

namespace Engine {

// A collider from a triangle mesh in the object's local space. Convex: the convex hull of the
// vertices (the only form a moving body accepts). Not convex: the triangles themselves, for
// static colliders; on a body it falls back to the hull.
class MeshCollider : public Collider {
public:
    bool convex = true;

    // Replaces the mesh (indices: three per triangle; may be empty for a convex hull).
    void SetMesh(std::span<const glm::vec3> vertices, std::span<const uint32_t> triangles = {});
    const std::vector<glm::vec3>& vertices() const { return _vertices; }
    const std::vector<uint32_t>& triangles() const { return _triangles; }

    void GetShapeKey(ShapeKey& key) const override;
    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) const override;
    glm::vec3 ShapeCenter() const override { return glm::vec3(0.0f); }
    float ShapeVolume(const glm::vec3& scale) const override;

    // Content fields "convex" and "vertices" ([x, y, z] each); triangles come through SetMesh.
    static void RegisterFields();

private:
    std::vector<glm::vec3> _vertices;
    std::vector<uint32_t> _triangles;
    uint64_t _version = 0;
};

}  // namespace Engine
