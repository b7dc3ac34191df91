#include <benchmark/benchmark.h>

#include "engine/render/Gl.h"

#include "engine/core/EngineContext.h"
#include "engine/core/Scene.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/ui/UiDrawList.h"
#include "tests/engine/render/ToyLevel.h"

using namespace Engine;

namespace {

// The offscreen window a bench draws into; where none opens (no GL here) the bench is skipped.
std::unique_ptr<Window> OpenOrSkip(benchmark::State& state, const WindowOptions& options) {
    try {
        return Window::Open(options);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return nullptr;
    }
}

// One whole frame of a level-sized scene (60 mesh renderers, water, shadows, three particle
// systems, the play screen's UI) at 1280x720 through the offscreen driver, waiting until the
// GPU has finished. Arguments: shadow map size, MSAA samples, whether the car drives (the
// shadow map is redrawn every frame) or the scene stands still (placing view).
void BM_RenderLevelFrame(benchmark::State& state) {
    // A run of its own: the default look, and the shadow size set here goes with it.
    EngineContext context;
    EngineContext::Installed installed{context};
    RenderSettings::Current().shadowResolution = static_cast<int>(state.range(0));
    WindowOptions options;
    options.offscreen = true;
    options.msaaSamples = static_cast<int>(state.range(1));
    const bool driving = state.range(2) != 0;
    const std::unique_ptr<Window> window = OpenOrSkip(state, options);
    if (!window) return;
    {
        Scene scene;
        RenderSystem& render = scene.System<RenderSystem>();
        render.SetUiSource(BuildUiDrawList);
        Testing::ToyLevel level;
        level.Build(scene);
        level.BuildPlayScreen(scene);
        Transform* car = level.carBody->transform()->parent();
        scene.RunFrames(30);  // particles out, meshes and text uploaded
        glFinish();
        float x = -8.2f;
        for (auto _ : state) {
            if (driving) {
                x = x > 8.0f ? -8.2f : x + 0.05f;
                car->SetPosition({x, 1.35f, 0});
            }
            scene.Tick(1.0f / 60.0f);
            glFinish();
        }
        state.counters["renderers"] = level.renderers;
        state.counters["drawCalls"] = render.stats().drawCalls;
        state.counters["particles"] = render.stats().particles;
        state.counters["uiQuads"] = static_cast<double>(render.uiDrawList().quads.size());
    }
    state.SetLabel(window->glRenderer());
}
BENCHMARK(BM_RenderLevelFrame)
    ->ArgNames({"shadowMap", "msaa", "driving"})
    ->Args({1024, 0, 0})
    ->Args({1024, 0, 1})
    ->Args({2048, 0, 1})
    ->Args({1024, 4, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

namespace {

// What each pass of a driving frame costs: the frame of BM_RenderLevelFrame (1024 shadow map, no
// MSAA) at the given size, whole or with one pass left out (1 shadows, 2 water, 3 particles,
// 4 the UI); a pass costs the whole frame's time less the time without it.
void BM_RenderPass(benchmark::State& state) {
    EngineContext context;
    EngineContext::Installed installed{context};
    WindowOptions options;
    options.offscreen = true;
    options.width = static_cast<int>(state.range(0));
    options.height = static_cast<int>(state.range(1));
    const int without = static_cast<int>(state.range(2));
    const std::unique_ptr<Window> window = OpenOrSkip(state, options);
    if (!window) return;
    {
        Scene scene;
        RenderSystem& render = scene.System<RenderSystem>();
        if (without != 4) render.SetUiSource(BuildUiDrawList);
        Testing::ToyLevel level;
        level.Build(scene);
        level.BuildPlayScreen(scene);
        if (without == 1)
            for (Light* light : scene.FindObjectsOfType<Light>()) light->shadows = false;
        if (without == 2) level.water->SetEnabled(false);
        if (without == 3)
            for (ParticleSystem* p : level.effects) p->gameObject()->SetActive(false);
        Transform* car = level.carBody->transform()->parent();
        scene.RunFrames(30);
        glFinish();
        float x = -8.2f;
        for (auto _ : state) {
            x = x > 8.0f ? -8.2f : x + 0.05f;
            car->SetPosition({x, 1.35f, 0});
            scene.Tick(1.0f / 60.0f);
            glFinish();
        }
    }
    state.SetLabel(window->glRenderer());
}
BENCHMARK(BM_RenderPass)
    ->ArgNames({"w", "h", "without"})
    ->ArgsProduct({{1280}, {720}, {0, 1, 2, 3, 4}})
    ->ArgsProduct({{1920}, {1080}, {0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
