#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace Engine {

// A closed triangle mesh in a body's local space, used for water forces. Triangles wind
// counter-clockwise seen from outside, so (b - a) x (c - a) points out of the body.
class SimMesh {
public:
    // Whether the mesh is a coarse copy of a round shape. Water pressure on a body of revolution
    // passes through its axis (on a ball, through its centre), but the flat facets of a copy would
    // give it a preferred attitude to roll into.
    enum class Round { No, AboutAxis, AboutPoint };

    std::vector<glm::vec3> vertices;
    std::vector<uint32_t> indices;  // three per triangle
    Round round = Round::No;
    glm::vec3 roundCentre{0.0f};
    glm::vec3 roundAxis{0.0f, 1.0f, 0.0f};  // unit length; for AboutAxis

    size_t TriangleCount() const { return indices.size() / 3; }
    bool Empty() const { return indices.empty(); }

    // Signed volume by the divergence theorem; positive for an outward-wound closed mesh.
    float Volume() const;
    float SurfaceArea() const;
    // Axis-aligned bounds of the vertices; both zero for an empty mesh.
    glm::vec3 BoundsMin() const;
    glm::vec3 BoundsMax() const;

    // Appends another mesh, its vertices mapped through m.
    void Append(const SimMesh& other, const glm::mat4& m = glm::mat4(1.0f));
    // Drops vertices that no triangle uses and renumbers the rest.
    void RemoveUnusedVertices();
};

}  // namespace Engine
