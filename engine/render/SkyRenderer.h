#pragma once
#include <glm/glm.hpp>
#include "engine/render/Gl.h"

#include "engine/render/GlProgram.h"

namespace Engine {

class Camera;

// Fills what the opaque pass left empty with the sky gradient of RenderSettings.
class SkyRenderer {
public:
    SkyRenderer();
    ~SkyRenderer();
    SkyRenderer(const SkyRenderer&) = delete;
    SkyRenderer& operator=(const SkyRenderer&) = delete;

    // Call after the opaque pass, with depth testing on.
    void Draw(const Camera& camera);

private:
    GlProgram _program;
    GLuint _vao = 0;
};

}  // namespace Engine
