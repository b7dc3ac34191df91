/*
 * Measures, joins and compacts indexed triangle lists. The loops take indices three at a time and
 * rely on each being below the vertex count. The sign of the volume depends on winding, so joining
 * and compacting both preserve which side of a triangle faces out.
 */
#include "engine/water/SimMesh.h"

#include <algorithm>

namespace Engine {

float SimMesh::Volume() const {
    double v = 0.0;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const glm::dvec3 a = vertices[indices[i]], b = vertices[indices[i + 1]], c = vertices[indices[i + 2]];
        // Each term is six times the signed volume of the tetrahedron between the origin and the
        // triangle. On a closed mesh the parts outside the body cancel, wherever the origin lies;
        // doubles limit the rounding in that cancellation.
        v += glm::dot(a, glm::cross(b, c));
    }
    return static_cast<float>(v / 6.0);
}

float SimMesh::SurfaceArea() const {
    double s = 0.0;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const glm::dvec3 a = vertices[indices[i]], b = vertices[indices[i + 1]], c = vertices[indices[i + 2]];
        s += 0.5 * glm::length(glm::cross(b - a, c - a));
    }
    return static_cast<float>(s);
}

glm::vec3 SimMesh::BoundsMin() const {
    if (vertices.empty()) return glm::vec3(0.0f);
    glm::vec3 m = vertices[0];
    for (const auto& v : vertices) m = glm::min(m, v);
    return m;
}

glm::vec3 SimMesh::BoundsMax() const {
    if (vertices.empty()) return glm::vec3(0.0f);
    glm::vec3 m = vertices[0];
    for (const auto& v : vertices) m = glm::max(m, v);
    return m;
}

void SimMesh::Append(const SimMesh& other, const glm::mat4& m) {
    // Taken before any vertex is added: with 8 vertices present, the other mesh's index 0 becomes
    // 8.
    const auto base = static_cast<uint32_t>(vertices.size());
    for (const auto& v : other.vertices) vertices.push_back(glm::vec3(m * glm::vec4(v, 1.0f)));
    // A mirroring matrix turns the winding inside out; flip it back.
    const bool flip = glm::determinant(glm::mat3(m)) < 0.0f;
    for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        indices.push_back(base + other.indices[i]);
        indices.push_back(base + other.indices[i + (flip ? 2 : 1)]);
        indices.push_back(base + other.indices[i + (flip ? 1 : 2)]);
    }
}

void SimMesh::RemoveUnusedVertices() {
    std::vector<uint32_t> remap(vertices.size(), UINT32_MAX);
    std::vector<glm::vec3> kept;
    kept.reserve(vertices.size());
    for (auto& idx : indices) {
        // UINT32_MAX marks a vertex not met yet. New numbers follow first use, so indices 5, 2, 5
        // become 0, 1, 0.
        if (remap[idx] == UINT32_MAX) {
            remap[idx] = static_cast<uint32_t>(kept.size());
            kept.push_back(vertices[idx]);
        }
        idx = remap[idx];
    }
    vertices = std::move(kept);
}

}  // namespace Engine
