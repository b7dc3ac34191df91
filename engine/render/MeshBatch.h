#pragma once
#include <vector>

#include <glm/glm.hpp>
#include "engine/render/Gl.h"

#include "engine/render/MeshData.h"

namespace Engine {

// Meshes of several renderers merged into one, each placed by its own transform and carrying its
// surface in its vertices, so that they draw with one call: positions at attribute 0, normals at
// 1, linear albedo and smoothness at 2, linear emission at 3.
class MeshBatch {
public:
    struct Part {
        const MeshData* mesh;
        glm::mat4 transform;  // into the batch's space
        glm::vec4 surface;    // linear albedo, smoothness
        glm::vec3 emissive;   // linear
    };

    MeshBatch();
    ~MeshBatch();
    MeshBatch(const MeshBatch&) = delete;
    MeshBatch& operator=(const MeshBatch&) = delete;

    void Build(const std::vector<Part>& parts);
    void Draw() const;
    GLsizei indexCount() const { return _count; }

private:
    GLuint _vao = 0, _vbo = 0, _ibo = 0;
    GLsizei _count = 0;
    std::vector<float> _vertices;
    std::vector<uint32_t> _indices;
};

}  // namespace Engine
