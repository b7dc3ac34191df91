#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "engine/render/Gl.h"

#include "bench/StoredSolution.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/ui/UiDrawList.h"
#include "tools/levels/LevelReplay.h"
#include "tools/levels/Solution.h"

using namespace Engine;
using Ondrel::Tools::LevelReplay;
using Ondrel::Tools::Solution;

namespace {

// Frames drawn before timing: meshes, text and the shadow map uploaded, particles out.
constexpr int WarmUpFrames = 30;

// One drawn frame of a real level while its car drives: the game's scene with the level's pieces
// where its stored solution puts them, through the offscreen driver at the given size, waiting
// until the GPU has finished. The game's code and physics run between the timed frames, untimed.
// Arguments: the level's index (0 is level 1), width, height, whether each pass is timed on its
// own (the GPU is waited for after every pass, so the passes add up to a little more than the
// whole frame; the counters give each pass's mean milliseconds), and whether the renderer keeps
// what stands still (0: every renderer drawn on its own and the whole shadow map each frame).
void BM_LevelRenderFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const bool perPass = state.range(3) != 0;
    const bool reuse = state.range(4) != 0;
    const std::filesystem::path root = ONDREL_BENCH_CONTENT_ROOT;
    Solution solution;
    if (!Ondrel::Bench::LoadStoredSolution(state, level, solution)) return;
    LevelReplay replay(root);
    replay.screenSize = {static_cast<int>(state.range(1)), static_cast<int>(state.range(2))};
    std::string problem, label;
    bool ran = false;
    RenderStats sum;
    int64_t frames = 0;
    replay.atDriveStart = [&](Scene& scene) {
        WindowOptions options;
        options.offscreen = true;
        options.width = replay.screenSize.x;
        options.height = replay.screenSize.y;
        std::unique_ptr<Window> window;
        try {
            window = Window::Open(options);
        } catch (const std::exception& e) {
            problem = e.what();
            return true;
        }
        label = window->glRenderer();
        RenderSystem& render = scene.System<RenderSystem>();
        render.SetUiSource(BuildUiDrawList);
        render.enabled = false;  // drawn below, timed on its own
        render.timePasses = perPass;
        render.reuse = reuse;
        for (int i = 0; i < WarmUpFrames; ++i) {
            scene.Tick(LevelReplay::Frame);
            render.Render();
        }
        glFinish();
        ran = true;
        for (auto _ : state) {
            scene.Tick(LevelReplay::Frame);
            const auto start = std::chrono::steady_clock::now();
            render.Render();
            glFinish();
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            const RenderStats& s = render.stats();
            sum.renderers += s.renderers;
            sum.drawCalls += s.drawCalls + s.uiDraws;
            sum.shadowDraws += s.shadowDraws;
            sum.uiDraws += s.uiDraws;
            sum.uniformCalls += s.uniformCalls;
            sum.triangles += s.triangles;
            sum.batchBuilds += s.batchBuilds;
            sum.gatherMs += s.gatherMs;
            sum.shadowMs += s.shadowMs;
            sum.opaqueMs += s.opaqueMs;
            sum.seeThroughMs += s.seeThroughMs;
            sum.particlesMs += s.particlesMs;
            sum.onTopMs += s.onTopMs;
            sum.uiMs += s.uiMs;
            ++frames;
        }
        return true;
    };
    const auto result = replay.Run(solution);
    if (!problem.empty() || !result.problem.empty() || !ran) {
        state.SkipWithError(!problem.empty()          ? problem.c_str()
                            : !result.problem.empty() ? result.problem.c_str()
                                                      : "the car never drove");
        return;
    }
    const double n = static_cast<double>(std::max<int64_t>(frames, 1));
    state.counters["renderers"] = sum.renderers / n;
    state.counters["draws"] = static_cast<double>(sum.drawCalls) / n;
    state.counters["shadowDraws"] = sum.shadowDraws / n;
    state.counters["uiDraws"] = sum.uiDraws / n;
    state.counters["uniforms"] = static_cast<double>(sum.uniformCalls) / n;
    state.counters["triangles"] = static_cast<double>(sum.triangles) / n;
    state.counters["batchBuilds"] = static_cast<double>(sum.batchBuilds) / n;
    if (perPass) {
        state.counters["gatherMs"] = sum.gatherMs / n;
        state.counters["shadowMs"] = sum.shadowMs / n;
        state.counters["opaqueMs"] = sum.opaqueMs / n;
        state.counters["waterMs"] = sum.seeThroughMs / n;
        state.counters["particlesMs"] = sum.particlesMs / n;
        state.counters["onTopMs"] = sum.onTopMs / n;
        state.counters["uiMs"] = sum.uiMs / n;
    }
    state.SetLabel(label);
}
// Levels 1 and 35 (the most objects); 240 frames stay within either car's drive.
BENCHMARK(BM_LevelRenderFrame)
    ->ArgNames({"level", "w", "h", "perPass", "reuse"})
    ->ArgsProduct({{0, 34}, {1280}, {720}, {0, 1}, {1, 0}})
    ->ArgsProduct({{0, 34}, {1920}, {1080}, {0, 1}, {1, 0}})
    ->Iterations(240)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
