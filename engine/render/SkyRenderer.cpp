/*
 * Draws the sky gradient as one screen-covering triangle at the far plane, from the camera's axes
 * and the current RenderSettings. Draw changes depth, blend and cull state, and puts back only the
 * depth function and depth writes; blending and culling stay off for whoever draws next.
 */
#include "engine/render/SkyRenderer.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shaders.h"

namespace Engine {

SkyRenderer::SkyRenderer() : _program("sky", Shaders::SkyVertex, Shaders::SkyFragment) { glGenVertexArrays(1, &_vao); }

SkyRenderer::~SkyRenderer() { glDeleteVertexArrays(1, &_vao); }

void SkyRenderer::Draw(const Camera& camera) {
    const Transform* t = camera.transform();
    // Half the view's height at distance 1: a 90 degree field of view gives 1, and the aspect
    // ratio widens it for uRight.
    const float halfHeight = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    _program.Use();
    _program.Set("uRight", t->right() * halfHeight * camera.aspect());
    _program.Set("uUp", t->up() * halfHeight);
    _program.Set("uForward", t->forward());
    _program.Set("uOrtho", camera.orthographic ? 1 : 0);
    _program.Set("uTop", RenderSettings::Current().skyTopColor);
    _program.Set("uHorizon", RenderSettings::Current().skyHorizonColor);
    _program.Set("uBottom", RenderSettings::Current().skyBottomColor);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(_vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
}

}  // namespace Engine
