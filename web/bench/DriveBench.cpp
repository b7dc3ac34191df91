// The game's frame while the car drives (its code and the physics, no drawing) on real levels,
// replayed from their stored solutions: the WebAssembly counterpart of the native benchmark
// BM_LevelDriveFrame, run under node (tools/web bench prints both, the native one repeated as
// often, so their medians compare).
// Usage: node ondrel-drive-bench.js CONTENT_ROOT [LEVEL...]   (levels counted from 1)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/levels/LevelReplay.h"
#include "tools/levels/Solution.h"

using Ondrel::Tools::LevelReplay;
using Ondrel::Tools::ReplayResult;
using Ondrel::Tools::Solution;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: ondrel-drive-bench CONTENT_ROOT [LEVEL...]\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::vector<int> levels;
    for (int i = 2; i < argc; ++i) levels.push_back(std::atoi(argv[i]));
    if (levels.empty()) levels = {1, 12, 21, 24, 35};
    int failures = 0;
    for (int level : levels) {
        Solution solution;
        try {
            solution = Solution::Load(root / Solution::Key(level - 1));
        } catch (const std::exception& e) {
            std::printf("level %d: %s\n", level, e.what());
            ++failures;
            continue;
        }
        const LevelReplay replay(root);
        // The engine compiles WebAssembly lazily and optimises what runs hot, so the first replay
        // pays for compiling; it is run once untimed, and the timed ones are compared by their
        // best and their median, which a busy machine's pauses move least.
        constexpr int warmups = 1, runs = 5;
        std::vector<double> means, steps;
        double worst = 0.0;
        // Where the worst frame fell (the last frame is the win's), of how many.
        int worstFrame = -1, frames = 0;
        for (int run = 0; run < warmups + runs; ++run) {
            const ReplayResult r = replay.Run(solution);
            if (!r.problem.empty() || r.driveFrames == 0) {
                std::printf("level %d: %s\n", level, r.problem.empty() ? "the car never drove" : r.problem.c_str());
                ++failures;
                means.clear();
                break;
            }
            if (run < warmups) continue;
            means.push_back(r.driveFrameSeconds / r.driveFrames);
            if (r.driveSteps > 0) steps.push_back(r.driveStepSeconds / r.driveSteps);
            if (r.worstDriveFrameSeconds > worst) {
                worst = r.worstDriveFrameSeconds;
                worstFrame = r.worstDriveFrame;
                frames = r.driveFrames;
            }
        }
        if (means.empty()) continue;
        std::sort(means.begin(), means.end());
        std::sort(steps.begin(), steps.end());
        const double stepMedian = steps.empty() ? 0.0 : steps[steps.size() / 2];
        std::printf(
            "level %d: %.1f us best, %.1f us median frame while driving, %.1f us median physics step, %.1f us "
            "worst frame (frame %d of %d; %d runs after %d untimed)\n",
            level, means.front() * 1e6, means[means.size() / 2] * 1e6, stepMedian * 1e6, worst * 1e6, worstFrame + 1,
            frames, runs, warmups);
    }
    return failures ? 1 : 0;
}
