#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace Engine {

// Triangles in object space. Each triangle's vertices run so that cross(b - a, c - a) points
// out of the surface.
struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<uint32_t> indices;
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};

    // Adds a vertex and returns its index.
    uint32_t Add(const glm::vec3& p, const glm::vec3& n);
    void Triangle(uint32_t a, uint32_t b, uint32_t c);
    // A flat quad a-b-c-d, counter-clockwise when seen from outside.
    void Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d);
    void ComputeBounds();
};

}  // namespace Engine
