#pragma once
#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "engine/render/GlProgram.h"

namespace Engine {

// Fills the viewport with the sky gradient of RenderSettings, behind everything.
class SkyRenderer {
public:
    SkyRenderer();
    ~SkyRenderer();
    SkyRenderer(const SkyRenderer&) = delete;
    SkyRenderer& operator=(const SkyRenderer&) = delete;

    void Draw(const glm::mat4& viewProj, bool orthographic);

private:
    GlProgram _program;
    GLuint _vao = 0;
};

}  // namespace Engine
