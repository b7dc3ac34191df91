// The game's frame while the car drives (its code and the physics, no drawing) on real levels,
// replayed from their stored solutions: the WebAssembly counterpart of the native benchmark
// BM_LevelDriveFrame, run under node (tools/web bench prints both).
// Usage: node ondrel-drive-bench.js CONTENT_ROOT [LEVEL...]   (levels counted from 1)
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
        double mean = 0.0, worst = 0.0;
        const int runs = 3;
        for (int run = 0; run < runs; ++run) {
            const ReplayResult r = replay.Run(solution);
            if (!r.problem.empty() || r.driveFrames == 0) {
                std::printf("level %d: %s\n", level, r.problem.empty() ? "the car never drove" : r.problem.c_str());
                ++failures;
                break;
            }
            mean += r.driveFrameSeconds / r.driveFrames / runs;
            if (r.worstDriveFrameSeconds > worst) worst = r.worstDriveFrameSeconds;
        }
        std::printf("level %d: %.1f us mean frame while driving, %.1f us worst (wasm, %d runs)\n", level, mean * 1e6,
                    worst * 1e6, runs);
    }
    return failures ? 1 : 0;
}
