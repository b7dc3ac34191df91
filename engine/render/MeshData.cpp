/*
 * Assembles triangle meshes and measures their bounding box. Adding vertices leaves the bounds as
 * they were, so ComputeBounds must run after the last one.
 */
#include "engine/render/MeshData.h"

namespace Engine {

uint32_t MeshData::Add(const glm::vec3& p, const glm::vec3& n) {
    positions.push_back(p);
    normals.push_back(n);
    return static_cast<uint32_t>(positions.size() - 1);
}

void MeshData::Triangle(uint32_t a, uint32_t b, uint32_t c) { indices.insert(indices.end(), {a, b, c}); }

void MeshData::Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d) {
    // Only a, b and c set the normal, so d should lie in their plane; the three must not be in one
    // line, or there is nothing to normalise.
    const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
    // Each quad gets four vertices of its own, so neighbouring faces keep separate normals and
    // hard edges.
    const uint32_t i = Add(a, n);
    Add(b, n);
    Add(c, n);
    Add(d, n);
    Triangle(i, i + 1, i + 2);
    Triangle(i, i + 2, i + 3);
}

void MeshData::ComputeBounds() {
    if (positions.empty()) {
        boundsMin = boundsMax = glm::vec3(0.0f);
        return;
    }
    boundsMin = boundsMax = positions.front();
    for (const glm::vec3& p : positions) {
        boundsMin = glm::min(boundsMin, p);
        boundsMax = glm::max(boundsMax, p);
    }
}

}  // namespace Engine
