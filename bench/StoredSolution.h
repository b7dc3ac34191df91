#pragma once

#include <benchmark/benchmark.h>

#include <exception>
#include <filesystem>

#include "tools/levels/Solution.h"

namespace Ondrel::Bench {

// The stored solution of level `level` (an index) from the content the benches replay; where it
// cannot be read the bench is skipped with the reason.
inline bool LoadStoredSolution(benchmark::State& state, int level, Tools::Solution& out) {
    try {
        out = Tools::Solution::Load(std::filesystem::path(ONDREL_BENCH_CONTENT_ROOT) / Tools::Solution::Key(level));
        return true;
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return false;
    }
}

}  // namespace Ondrel::Bench
