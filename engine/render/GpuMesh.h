#pragma once
#include "engine/render/Gl.h"

#include "engine/render/MeshData.h"

namespace Engine {

// A mesh uploaded to the GPU: positions at attribute 0, normals at attribute 1.
class GpuMesh {
public:
    explicit GpuMesh(const MeshData& data);
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    void Draw() const;
    GLuint vao() const { return _vao; }
    GLsizei indexCount() const { return _count; }

private:
    GLuint _vao = 0, _vbo = 0, _ibo = 0;
    GLsizei _count = 0;
};

}  // namespace Engine
