/*
 * Draws particles as instanced quads, with one draw call for each system that has particles. The
 * constructor ties a fixed quad and a per-particle buffer to one vertex array; Draw packs each
 * system's particles into _scratch, uploads them to that shared buffer, sets the look and
 * blending, and draws before the next system overwrites it. Systems and particles are drawn in the
 * order given, without sorting.
 */
#include "engine/render/ParticleRenderer.h"

#include "engine/render/ParticleSystem.h"
#include "engine/render/Shaders.h"

namespace Engine {

namespace {
// Has to match both the attribute offsets in the constructor and the order in which Draw packs the
// values: 3 + 1 + 4 + 1.
constexpr int FloatsPerParticle = 9;  // position, size, colour, rotation
}

ParticleRenderer::ParticleRenderer() : _program("particles", Shaders::ParticleVertex, Shaders::ParticleFragment) {
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_quad);
    glGenBuffers(1, &_instances);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _quad);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    // An attribute remembers the buffer bound when its pointer is set, so attribute 0 stays with
    // _quad while the ones below read from _instances.
    glBindBuffer(GL_ARRAY_BUFFER, _instances);
    const GLsizei stride = FloatsPerParticle * sizeof(float);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
    // Advances once per instance instead of once per vertex, so all six corners of a quad see the
    // same particle.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
    glVertexAttribDivisor(2, 1);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    glVertexAttribDivisor(3, 1);
    glBindVertexArray(0);
}

ParticleRenderer::~ParticleRenderer() {
    glDeleteBuffers(1, &_quad);
    glDeleteBuffers(1, &_instances);
    glDeleteVertexArrays(1, &_vao);
}

void ParticleRenderer::Draw(const std::vector<ParticleSystem*>& systems, const glm::mat4& viewProj,
                            const glm::mat4& view) {
    if (systems.empty()) return;
    _program.Use();
    _program.Set("uViewProj", viewProj);
    // The camera's right and up axes in world space are the first two rows of its view rotation.
    _program.Set("uCamRight", glm::vec3(view[0][0], view[1][0], view[2][0]));
    _program.Set("uCamUp", glm::vec3(view[0][1], view[1][1], view[2][1]));
    glEnable(GL_BLEND);
    // Without depth writes a particle cannot cut out others that lie behind it but are drawn
    // later.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _instances);
    for (ParticleSystem* ps : systems) {
        const auto& particles = ps->particles();
        if (particles.empty()) continue;
        _scratch.clear();
        _scratch.reserve(particles.size() * FloatsPerParticle);
        for (const Particle& p : particles) {
            const glm::vec4 c = ps->ColorOf(p);
            _scratch.insert(_scratch.end(),
                            {p.position.x, p.position.y, p.position.z, ps->SizeOf(p), c.r, c.g, c.b, c.a, p.rotation});
        }
        // Replacing the whole store on each upload lets the driver supply fresh memory while
        // earlier draws may still be reading the old contents.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_scratch.size() * sizeof(float)), _scratch.data(),
                     GL_STREAM_DRAW);
        _program.Set("uSoft", ps->look == ParticleLook::SoftDisc ? 1 : 0);
        // Additive colours sum up to the same result in any order; with ordinary alpha blending
        // the drawing order shows.
        if (ps->additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(particles.size()));
    }
    // Only the blend function is put back. Blending stays on, and depth writes and face culling
    // stay off, so whatever draws next must set the state it needs.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(0);
}

}  // namespace Engine
