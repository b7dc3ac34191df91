/*
 * Draws a frame into the window: a black clear of the whole target, the 3D scene through
 * SceneRenderer, then the UI quads on top. The two renderers are created on the first frame drawn
 * with a window and released by FreeGl, either when the window's context closes or in the
 * destructor. The statistics are copied from the scene renderer first, and the UI's share is added
 * afterwards.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <chrono>

#include "engine/render/Gl.h"

#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/UiRenderer.h"
#include "engine/render/Window.h"

namespace Engine {

RenderSystem::RenderSystem() = default;

RenderSystem::~RenderSystem() { FreeGl(); }

void RenderSystem::FreeGl() {
    _closingListener.Reset();
    _sceneRenderer.reset();
    _uiRenderer.reset();
}

void RenderSystem::OnRender() {
    if (enabled && Window::Current()) Render();
}

void RenderSystem::Render() {
    if (!Window::Current()) return;
    if (!_sceneRenderer) {
        _sceneRenderer = std::make_unique<SceneRenderer>();
        _uiRenderer = std::make_unique<UiRenderer>();
        // GL objects die with their context; the next window gets new ones.
        _closingListener = Window::contextClosing.Subscribe([this] { FreeGl(); });
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, Screen::width(), Screen::height());
    // glClear obeys the scissor box and the depth mask, so both are reset before it;
    // ParticleRenderer, for one, leaves depth writes off.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glDepthMask(GL_TRUE);
    // The stencil too, though nothing uses it: a depth-only clear of a depth-stencil buffer is a
    // masked write per pixel on a software rasteriser.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    std::vector<Camera*> cameras;
    for (Camera* c : scene().FindObjectsOfType<Camera>())
        if (c->isActiveAndEnabled()) cameras.push_back(c);
    // Stable, so that cameras of equal depth keep the order in which the scene returned them.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    _sceneRenderer->timePasses = timePasses;
    _sceneRenderer->reuse = reuse;
    _sceneRenderer->Render(scene(), cameras, Time::time(), Time::unscaledTime());
    _stats = _sceneRenderer->stats();
    const auto uiStart = std::chrono::steady_clock::now();

    // The counter is shared beyond the UI, so the UI's part is taken as a difference.
    const int64_t uniformsBefore = GlProgram::uniformCalls;
    _ui.quads.clear();
    if (_uiSource) _uiSource(scene(), _ui);
    if (!_ui.quads.empty()) _stats.uiDraws = _uiRenderer->Draw(_ui, Screen::width(), Screen::height());
    _stats.uniformCalls += GlProgram::uniformCalls - uniformsBefore;
    if (timePasses) {
        // Waits until the GPU is done; without it the time would cover little more than issuing
        // the commands.
        glFinish();
        _stats.uiMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - uiStart).count();
    }
}

}  // namespace Engine
