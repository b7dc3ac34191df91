#pragma once
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include "engine/render/Gl.h"

#include "engine/render/GlProgram.h"

namespace Engine {

class ParticleSystem;

// Draws particle systems as camera-facing quads, one instanced draw per system.
class ParticleRenderer {
public:
    ParticleRenderer();
    ~ParticleRenderer();
    ParticleRenderer(const ParticleRenderer&) = delete;
    ParticleRenderer& operator=(const ParticleRenderer&) = delete;

    // Call after the opaque pass; leaves depth writes off and blending on.
    void Draw(const std::vector<ParticleSystem*>& systems, const glm::mat4& viewProj, const glm::mat4& view);

private:
    GlProgram _program;
    GLuint _vao = 0, _quad = 0, _instances = 0;
    std::vector<float> _scratch;
};

}  // namespace Engine
