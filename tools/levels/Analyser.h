#pragma once
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tools/levels/Attempt.h"
#include "tools/levels/Solution.h"
#include "tools/levels/WorkerPool.h"

namespace Ondrel::Tools {

struct AnalyseOptions {
    int randomRuns = 40;     // random placements, and as many random drops anywhere
    int toleranceRuns = 40;  // per jitter radius
    std::vector<double> radiiCm{0.5, 1, 3, 10, 20, 30};
    double goFrom = 0.25, goTo = 8.0, goStep = 0.25;  // the GO delays tried
    uint32_t seed = 1;
    // Which parts to play and gate ("random", "tolerance", "window", "mechanism", "stars",
    // "tips"); empty: all of them. The stored line and GO with nothing placed always play.
    std::set<std::string> parts;

    bool Runs(const std::string& part) const { return parts.empty() || parts.count(part) > 0; }
};

// What the analyser found for one level.
struct LevelReport {
    int level = 0;
    Solution solution;
    LevelFacts facts;
    Outcome nothing;  // GO with nothing placed
    Outcome stored;
    Outcome topLine;   // every piece dropped from the top of the drag area over its tip
    Outcome tipsLine;  // every piece dropped exactly at its tip
    bool hasTips = false;
    bool linesPlayed = false;  // the top line and the tips line
    int randomWins = 0, randomRuns = 0;
    int anywhereWins = 0, anywhereRuns = 0;
    std::vector<int> toleranceWins;  // per radius
    int toleranceRuns = 0;
    std::vector<double> goDelays;
    std::vector<bool> goWins;
    double goWindow = 0.0, goWindowFrom = 0.0;  // the longest run of winning delays
    struct Ablated {
        Ablation ablation;
        int index;  // -1: every one of its kind
        bool won;
    };
    std::vector<Ablated> ablations;
    // Each as "gate: what is wrong", the gate being a part's name or "level" for the level as a
    // whole (it cannot be played, or its stored line does not win with every star).
    std::vector<std::string> gateFailures;

    double RandomRate() const { return randomRuns ? double(randomWins) / randomRuns : 0.0; }
    double AnywhereRate() const { return anywhereRuns ? double(anywhereWins) / anywhereRuns : 0.0; }
    double ToleranceRate(size_t k) const { return toleranceRuns ? double(toleranceWins[k]) / toleranceRuns : 0.0; }
};

// Plays many attempts of each level (through a WorkerPool) and measures how it behaves for a
// player: random drops, the stored solution's room for a finger, its GO window, whether it needs
// its mechanisms, and who takes each star.
class Analyser {
public:
    Analyser(WorkerPool& pool, AnalyseOptions options) : _pool(pool), _options(std::move(options)) {}

    // Levels whose solution cannot be read come back with a gate failure saying why.
    std::vector<LevelReport> Analyse(const std::vector<int>& levels, const std::filesystem::path& contentRoot);

    // The level's gates, filled into report.gateFailures (empty: it passes).
    void Gate(LevelReport& report) const;

    void Print(const LevelReport& r, std::ostream& out) const;
    // One line of key=value pairs over all reports, for CI to read.
    void PrintSummary(const std::vector<LevelReport>& reports, std::ostream& out) const;

private:
    WorkerPool& _pool;
    AnalyseOptions _options;
};

// Where random drops go: over the level's water at a modest height, or anywhere in the drag area.
glm::vec2 RandomOverWater(const LevelFacts& f, std::mt19937& random);
glm::vec2 RandomAnywhere(const LevelFacts& f, std::mt19937& random);
// A fresh generator for one named stream of one level's attempts.
std::mt19937 Stream(uint32_t seed, int level, uint32_t stream);

}  // namespace Ondrel::Tools
