#include "engine/render/SkyRenderer.h"

#include "engine/render/RenderSettings.h"
#include "engine/render/Shaders.h"

namespace Engine {

SkyRenderer::SkyRenderer() : _program("sky", Shaders::SkyVertex, Shaders::SkyFragment) { glGenVertexArrays(1, &_vao); }

SkyRenderer::~SkyRenderer() { glDeleteVertexArrays(1, &_vao); }

void SkyRenderer::Draw(const glm::mat4& viewProj, bool orthographic) {
    _program.Use();
    _program.Set("uInvViewProj", glm::inverse(viewProj));
    _program.Set("uOrtho", orthographic ? 1 : 0);
    _program.Set("uTop", RenderSettings::skyTopColor);
    _program.Set("uHorizon", RenderSettings::skyHorizonColor);
    _program.Set("uBottom", RenderSettings::skyBottomColor);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(_vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

}  // namespace Engine
