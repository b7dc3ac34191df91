/*
 * Merges many meshes into one vertex and one index buffer so that a single call draws them all.
 * The constructor fixes the vertex layout in the vertex array object; Build bakes each part's
 * transform and surface into its vertices, renumbers its indices and uploads the result; Draw uses
 * the count from the latest Build. Build can be repeated and replaces the earlier contents, while
 * the CPU vectors keep their capacity for the next time. Before the first Build the count is 0 and
 * nothing is drawn.
 */
#include "engine/render/MeshBatch.h"

namespace Engine {

namespace {
constexpr int Floats = 13;  // position 3, normal 3, surface 4, emission 3
}

MeshBatch::MeshBatch() {
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    const GLsizei stride = Floats * sizeof(float);
    auto at = [](int floats) { return reinterpret_cast<void*>(static_cast<uintptr_t>(floats) * sizeof(float)); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(3));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(6));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride, at(10));
    glBindVertexArray(0);
}

MeshBatch::~MeshBatch() {
    glDeleteBuffers(1, &_vbo);
    glDeleteBuffers(1, &_ibo);
    glDeleteVertexArrays(1, &_vao);
}

void MeshBatch::Build(const std::vector<Part>& parts) {
    _vertices.clear();
    _indices.clear();
    for (const Part& part : parts) {
        const MeshData& m = *part.mesh;
        const glm::mat3 linear(part.transform);
        // The inverse transpose keeps normals perpendicular under uneven scale: scaling by (2, 1,
        // 1) halves a normal's x. Lengths are not restored, and the transform must be invertible,
        // so no axis may have scale 0.
        const glm::mat3 normalMat = glm::transpose(glm::inverse(linear));
        // Number of the part's first vertex: after 24 vertices there are 312 floats, 312 / 13 =
        // 24, so the part's index 0 becomes 24.
        const auto base = static_cast<uint32_t>(_vertices.size() / Floats);
        for (size_t i = 0; i < m.positions.size(); ++i) {
            const glm::vec3 p = glm::vec3(part.transform * glm::vec4(m.positions[i], 1.0f));
            const glm::vec3 n = normalMat * (i < m.normals.size() ? m.normals[i] : glm::vec3(0, 1, 0));
            _vertices.insert(_vertices.end(),
                             {p.x, p.y, p.z, n.x, n.y, n.z, part.surface.r, part.surface.g, part.surface.b,
                              part.surface.a, part.emissive.r, part.emissive.g, part.emissive.b});
        }
        // A mirroring transform turns the triangles around; turned back, every part faces the way
        // the batch's own transform says.
        const bool mirrored = glm::determinant(linear) < 0.0f;
        // The bound drops an incomplete triangle at the end instead of reading past the indices.
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            _indices.push_back(base + m.indices[i]);
            // Swapping the last two corners reverses the winding: 0, 1, 2 becomes 0, 2, 1.
            _indices.push_back(base + m.indices[mirrored ? i + 2 : i + 1]);
            _indices.push_back(base + m.indices[mirrored ? i + 1 : i + 2]);
        }
    }
    _count = static_cast<GLsizei>(_indices.size());
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(float)), _vertices.data(),
                 GL_STATIC_DRAW);
    // Goes to _ibo, which came back with the vertex array bound above; the array buffer is not
    // part of that state and had to be bound separately.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_indices.size() * sizeof(uint32_t)), _indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
}

void MeshBatch::Draw() const {
    glBindVertexArray(_vao);
    glDrawElements(GL_TRIANGLES, _count, GL_UNSIGNED_INT, nullptr);
}

}  // namespace Engine
