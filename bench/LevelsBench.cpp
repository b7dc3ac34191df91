#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>

#include "bench/StoredSolution.h"
#include "tools/levels/LevelReplay.h"
#include "tools/levels/Solution.h"

using Ondrel::Tools::LevelReplay;
using Ondrel::Tools::ReplayResult;
using Ondrel::Tools::Solution;

namespace {

// One frame of a real level while the car drives across it: the game's scene with the level's
// pieces where its stored solution puts them, its bombs, ferries and turning boards, headless.
// What the game's code and the physics cost per frame, without drawing (BM_RenderLevelFrame
// measures that). Each iteration is one whole replay; the time reported is its mean frame.
void BM_LevelDriveFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const std::filesystem::path root = ONDREL_BENCH_CONTENT_ROOT;
    Solution solution;
    if (!Ondrel::Bench::LoadStoredSolution(state, level, solution)) return;
    const LevelReplay replay(root);
    double worst = 0.0, stepSeconds = 0.0;
    long steps = 0;
    for (auto _ : state) {
        const ReplayResult r = replay.Run(solution);
        if (!r.problem.empty() || r.driveFrames == 0) {
            state.SkipWithError(r.problem.empty() ? "the car never drove" : r.problem.c_str());
            return;
        }
        state.SetIterationTime(r.driveFrameSeconds / r.driveFrames);
        worst = std::max(worst, r.worstDriveFrameSeconds);
        stepSeconds += r.driveStepSeconds;
        steps += r.driveSteps;
    }
    state.counters["worstFrameMs"] = worst * 1000.0;
    // The physics step alone, as the WebAssembly drive bench reports it beside this one.
    if (steps > 0) state.counters["stepUs"] = stepSeconds / static_cast<double>(steps) * 1e6;
}
BENCHMARK(BM_LevelDriveFrame)
    ->ArgName("level")
    ->Arg(0)
    ->Arg(11)
    ->Arg(20)
    ->Arg(23)
    ->Arg(34)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
