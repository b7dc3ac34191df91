#include "engine/water/MeshShapes.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace Engine {

namespace {

// Adds a triangle of a convex mesh, wound so that its normal points away from `centre`.
void AddOutward(SimMesh& m, uint32_t a, uint32_t b, uint32_t c, const glm::vec3& centre = glm::vec3(0.0f)) {
    const glm::vec3& pa = m.vertices[a];
    const glm::vec3 n = glm::cross(m.vertices[b] - pa, m.vertices[c] - pa);
    const glm::vec3 mid = (pa + m.vertices[b] + m.vertices[c]) / 3.0f;
    if (glm::dot(n, mid - centre) < 0.0f) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// A surface of revolution about Y: a pole on top, rings (radius, y) from top to bottom, a pole
// below.
SimMesh Lathe(float top, const std::vector<glm::vec2>& rings, float bottom, int slices) {
    SimMesh m;
    const auto s = static_cast<uint32_t>(std::max(3, slices));
    m.vertices.emplace_back(0.0f, top, 0.0f);
    for (const auto& r : rings)
        for (uint32_t j = 0; j < s; ++j) {
            const float a = 6.2831853f * static_cast<float>(j) / static_cast<float>(s);
            m.vertices.emplace_back(r.x * std::cos(a), r.y, r.x * std::sin(a));
        }
    m.vertices.emplace_back(0.0f, bottom, 0.0f);
    const auto bottomPole = static_cast<uint32_t>(m.vertices.size() - 1);
    const auto ring = [&](size_t k, uint32_t j) { return 1 + static_cast<uint32_t>(k) * s + j % s; };
    for (uint32_t j = 0; j < s; ++j) {
        AddOutward(m, 0, ring(0, j), ring(0, j + 1));
        for (size_t k = 0; k + 1 < rings.size(); ++k) {
            AddOutward(m, ring(k, j), ring(k + 1, j), ring(k + 1, j + 1));
            AddOutward(m, ring(k, j), ring(k + 1, j + 1), ring(k, j + 1));
        }
        AddOutward(m, bottomPole, ring(rings.size() - 1, j), ring(rings.size() - 1, j + 1));
    }
    return m;
}

// Turns a mesh built along Y onto the collider's axis.
SimMesh OntoAxis(SimMesh m, int direction) {
    if (direction == 1) return m;
    const glm::mat4 r = direction == 0 ? glm::rotate(glm::mat4(1.0f), -1.5707963f, glm::vec3(0, 0, 1))
                                       : glm::rotate(glm::mat4(1.0f), 1.5707963f, glm::vec3(1, 0, 0));
    SimMesh out;
    out.Append(m, r);
    return out;
}

}  // namespace

SimMesh MeshShapes::Box(const glm::vec3& size) {
    SimMesh m;
    const glm::vec3 h = glm::abs(size) * 0.5f;
    for (int i = 0; i < 8; ++i) m.vertices.emplace_back(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
    // Two triangles per face; each face is the four corners sharing one coordinate bit.
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            uint32_t q[4];
            int n = 0;
            for (uint32_t i = 0; i < 8; ++i)
                if (((i >> axis) & 1u) == static_cast<uint32_t>(side)) q[n++] = i;
            // q is in bit order: q[0], q[1], q[3], q[2] walks round the face.
            AddOutward(m, q[0], q[1], q[3]);
            AddOutward(m, q[0], q[3], q[2]);
        }
    return m;
}

SimMesh MeshShapes::Sphere(float radius, int slices, int rings) {
    std::vector<glm::vec2> r;
    const int n = std::max(1, rings);
    for (int k = 1; k <= n; ++k) {
        const float lat = 3.14159265f * static_cast<float>(k) / static_cast<float>(n + 1);
        r.emplace_back(radius * std::sin(lat), radius * std::cos(lat));
    }
    return Lathe(radius, r, -radius, slices);
}

SimMesh MeshShapes::Capsule(float radius, float height, int direction, int slices, int ringsPerCap) {
    const float half = std::max(0.0f, height * 0.5f - radius);
    const int n = std::max(1, ringsPerCap);
    std::vector<glm::vec2> r;
    for (int k = 1; k <= n; ++k) {  // top cap down to its equator
        const float lat = 1.5707963f * static_cast<float>(k) / static_cast<float>(n);
        r.emplace_back(radius * std::sin(lat), half + radius * std::cos(lat));
    }
    for (int k = n; k >= 1; --k) {  // bottom cap from its equator down
        const float lat = 1.5707963f * static_cast<float>(k) / static_cast<float>(n);
        r.emplace_back(radius * std::sin(lat), -half - radius * std::cos(lat));
    }
    return OntoAxis(Lathe(half + radius, r, -half - radius, slices), direction);
}

SimMesh MeshShapes::Cylinder(float radius, float height, int direction, int slices) {
    const float h = height * 0.5f;
    return OntoAxis(Lathe(h, {{radius, h}, {radius, -h}}, -h, slices), direction);
}

}  // namespace Engine
