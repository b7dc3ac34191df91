/*
 * Owns a depth texture with its framebuffer and computes the matrix that fits a light's view
 * around a box. FitLight gives the matrix to draw casters with, BeginPass makes the map the
 * target, and the texture is read afterwards through a comparing sampler. BeginPass leaves the
 * map's framebuffer and viewport set, so the caller restores both before drawing elsewhere.
 */
#include "engine/render/ShadowMap.h"

#include <stdexcept>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

namespace Engine {

ShadowMap::ShadowMap(int size) : _size(size) {
    glGenTextures(1, &_texture);
    glBindTexture(GL_TEXTURE_2D, _texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A sampler2DShadow needs this mode: a read then returns 1 where the reference depth is no
    // greater than the stored one, and linear filtering blends those results, not the depths.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _texture, 0);
    // There is no colour attachment, so colour output and reading are switched off.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error(
            fmt::format("shadow map framebuffer of {}x{} is incomplete (status 0x{:x})", size, size, status));
}

ShadowMap::~ShadowMap() {
    glDeleteFramebuffers(1, &_fbo);
    glDeleteTextures(1, &_texture);
}

void ShadowMap::BeginPass(const ShadowMap* from) {
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glViewport(0, 0, _size, _size);
    // A source of another size counts as none: the map starts empty, without the source's casters.
    if (!from || from->_size != _size) {
        glClear(GL_DEPTH_BUFFER_BIT);
        return;
    }
    // Only the read side moves to the source; this map stays the draw target. Depth can only be
    // blitted with GL_NEAREST.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from->_fbo);
    glBlitFramebuffer(0, 0, _size, _size, 0, 0, _size, _size, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
}

glm::mat4 ShadowMap::FitLight(const glm::vec3& direction, const glm::vec3& lo, const glm::vec3& hi) {
    const glm::vec3 centre = (lo + hi) * 0.5f;
    const glm::vec3 d = glm::normalize(direction);
    // Near the vertical the y axis is almost parallel to the view direction and lookAt would
    // degenerate, so z serves as up.
    const glm::vec3 up = std::abs(d.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 view = glm::lookAtLH(centre - d, centre, up);
    glm::vec3 vlo(1e30f), vhi(-1e30f);
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the corner: i = 5 gives hi.x, lo.y, hi.z.
        const glm::vec3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        const glm::vec3 v = glm::vec3(view * glm::vec4(corner, 1.0f));
        vlo = glm::min(vlo, v);
        vhi = glm::max(vhi, v);
    }
    // The margin keeps the volume from having zero width when the box is flat along an axis.
    const float pad = 0.5f;
    const glm::mat4 proj =
        glm::orthoLH_NO(vlo.x - pad, vhi.x + pad, vlo.y - pad, vhi.y + pad, vlo.z - pad, vhi.z + pad);
    return proj * view;
}

}  // namespace Engine
