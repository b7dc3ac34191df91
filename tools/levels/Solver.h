#pragma once
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <vector>

#include <glm/glm.hpp>

#include "tools/levels/WorkerPool.h"

namespace Ondrel::Tools {

struct SolveOptions {
    int restarts = 240;  // random lines to start from, half over the water, half anywhere
    int seeds = 8;       // winning lines refined further
    int perSeed = 12;    // perturbations of each per round
    std::vector<float> steps{0.4f, 0.2f, 0.1f, 0.05f};  // metres, one round each
    int widthRuns = 10;                                 // jittered replays that measure a line's width
    double widthCm = 10.0;
    double goDelaySeconds = 1.0;
    uint32_t seed = 1;
};

// A way through a level, as the solver found it.
struct FoundLine {
    std::vector<glm::vec2> drops;
    int stars = 0;
    double width = -1.0;  // share of jittered replays that win; -1: not measured
};

struct SolveReport {
    int level = 0;
    long attempts = 0;
    double seconds = 0.0;
    int wins = 0;
    int distinct = 0;  // winning lines at least half a metre apart in some drop
    FoundLine best;    // most stars, then widest
    FoundLine widest;
    std::string problem;
};

// Searches a level's drop points without its stored solution: random restarts over the water
// and anywhere in the drag area, then rounds of local refinement around the best winners.
class Solver {
public:
    Solver(WorkerPool& pool, SolveOptions options) : _pool(pool), _options(std::move(options)) {}

    SolveReport Solve(int level);
    void Print(const SolveReport& r, std::ostream& out) const;

    // Moves a stored line's drops about to give it the most room for a finger: rounds of small
    // moves, each scored by its wins among `widthRuns` replays jittered by `widthCm`, kept only
    // while the line itself still wins with at least `stars` stars.
    FoundLine Widen(int level, const std::vector<glm::vec2>& drops, int stars, std::ostream& out);

private:
    WorkerPool& _pool;
    SolveOptions _options;
};

}  // namespace Ondrel::Tools
