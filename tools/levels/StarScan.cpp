/*
 * Finds places in a level's drag area that the stored line reaches dependably and the top line
 * leaves alone. A first attempt fetches the level's facts; then one batch plays the exact line,
 * its jittered copies and the top line, each over the same grid of probes. The probes' results are
 * compared index by index, and the places kept are printed as a map and as a list for each star.
 * The return value is 1 only when the level never came into play, not when no place is found.
 */
#include "tools/levels/StarScan.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <map>

#include "tools/levels/Analyser.h"
#include "tools/levels/Solution.h"

namespace Ondrel::Tools {

int ScanStars(WorkerPool& pool, int level, const std::filesystem::path& contentRoot, std::ostream& out,
              const std::vector<glm::vec2>& line) {
    constexpr float Step = 0.25f;
    constexpr int Jittered = 9;
    const Solution solution = Solution::Load(contentRoot / Solution::Key(level));
    Attempt base;
    base.level = level;
    // A line passed in replaces only the drops; the motor delay and the timeout still come from
    // the solution file.
    base.drops = line.empty() ? solution.drops : line;
    base.goDelaySeconds = solution.motorDelaySeconds;
    base.timeoutSeconds = solution.timeoutSeconds;
    Attempt probe = base;
    probe.drops.clear();
    probe.reportFacts = true;
    const LevelFacts f = pool.Run({probe}).front().facts;
    if (f.tray.empty()) {
        out << "level " << level << ": the level never came into play\n";
        return 1;
    }

    std::vector<Attempt> batch;
    std::mt19937 jitter = Stream(1, level, 77);
    std::uniform_real_distribution<float> u(-0.03f, 0.03f);
    // Run 0 is the line as it stands and runs 1 to 9 are jittered, ten in all. The top line is
    // pushed after them, so it is the last outcome.
    for (int run = 0; run <= Jittered; ++run) {
        Attempt a = base;
        a.probeStep = Step;
        if (run > 0)
            for (glm::vec2& d : a.drops) d += glm::vec2(u(jitter), u(jitter));
        batch.push_back(a);
    }
    Attempt top = base;
    top.probeStep = Step;
    // Drops without a matching tip keep their place from the line.
    for (size_t i = 0; i < f.tips.size() && i < top.drops.size(); ++i) top.drops[i] = {f.tips[i].x, f.boundsMax.y};
    batch.push_back(top);
    const std::vector<Outcome> o = pool.Run(batch);
    const Outcome& topOutcome = o.back();

    // Both edges count: an area 2 m wide has 8 steps and so 9 columns.
    const int columns = static_cast<int>((f.boundsMax.x - f.boundsMin.x) / Step) + 1;
    int won = 0;
    for (int run = 0; run <= Jittered; ++run) won += o[run].Won();
    out << fmt::format("level {} ({} shown): the stored line wins {} of {} runs; the top line: {}\n", level, level + 1,
                       won, Jittered + 1, topOutcome.Won() ? fmt::format("win {} stars", topOutcome.stars) : "loss");
    struct Cell {
        glm::vec2 at;
        int count;
        std::string taker;
    };
    std::vector<Cell> cells;
    const size_t probes = topOutcome.probes.size();
    for (size_t p = 0; p < probes; ++p) {
        if (!topOutcome.probes[p].empty()) continue;
        std::map<std::string, int> takers;
        int count = 0;
        for (int run = 0; run <= Jittered; ++run)
            if (o[run].Won() && p < o[run].probes.size() && !o[run].probes[p].empty()) {
                ++count;
                ++takers[o[run].probes[p]];
            }
        // Whole-number form of 90%: of 10 wins, 9 are enough (90 against 90) and 8 are not; of 4
        // wins all 4 are needed. Leaving when won is 0 also ensures that takers has an entry to
        // pick from below.
        if (won == 0 || count * 10 < won * 9) continue;
        const auto most = std::max_element(takers.begin(), takers.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        // Probes are numbered along rows from the lower left corner: with 9 columns, probe 20 is
        // column 2, row 2, which is 0.5 m right and 0.5 m up.
        const int c = static_cast<int>(p) % columns, r = static_cast<int>(p) / columns;
        cells.push_back({f.boundsMin + glm::vec2(c, r) * Step, count, most->first});
    }
    out << fmt::format("  {} places taken in at least 9 of 10 winning runs and never by the top line\n", cells.size());
    // A map of the drag area, top row first: digits are the pieces, c the car, o anything else
    // reaching a place; S a star, t a tip, ~ the water line, . nothing.
    const int rows = static_cast<int>(probes) / std::max(1, columns);
    std::vector<std::string> map(static_cast<size_t>(rows), std::string(static_cast<size_t>(columns), '.'));
    const auto cellOf = [&](glm::vec2 p, int& c, int& r) {
        c = static_cast<int>(std::lround((p.x - f.boundsMin.x) / Step));
        r = static_cast<int>(std::lround((p.y - f.boundsMin.y) / Step));
        return c >= 0 && c < columns && r >= 0 && r < rows;
    };
    int c = 0, r = 0;
    for (int col = 0; col < columns; ++col)
        if (cellOf({f.boundsMin.x + col * Step, f.waterLevel}, c, r)) map[r][c] = '~';
    // Later layers overwrite earlier ones, so a star hides a tip, a tip hides a taken place, and
    // that hides the water line. A piece is shown by the last character of its name.
    for (const Cell& cell : cells)
        if (cellOf(cell.at, c, r))
            map[r][c] = cell.taker == "car" ? 'c' : cell.taker.rfind("piece ", 0) == 0 ? cell.taker.back() : 'o';
    for (const glm::vec2& t : f.tips)
        if (!std::isnan(t.x) && cellOf(t, c, r)) map[r][c] = 't';
    for (const glm::vec2& s : f.starPositions)
        if (cellOf(s, c, r)) map[r][c] = 'S';
    out << fmt::format("  map from ({:.2f}, {:.2f}), {} m a character:\n", f.boundsMin.x, f.boundsMin.y, Step);
    // Row 0 is the bottom of the area, so the rows are printed backwards.
    for (int row = rows - 1; row >= 0; --row) out << "    " << map[static_cast<size_t>(row)] << "\n";
    for (size_t k = 0; k < f.stars.size(); ++k) {
        const glm::vec2 star = f.starPositions[k];
        std::vector<Cell> near = cells;
        std::sort(near.begin(), near.end(),
                  [&](const Cell& a, const Cell& b) { return glm::length(a.at - star) < glm::length(b.at - star); });
        std::string list;
        for (size_t i = 0; i < near.size() && i < 8; ++i)
            list += fmt::format("{}({:.2f}, {:.2f}) {}", list.empty() ? "" : "; ", near[i].at.x, near[i].at.y,
                                near[i].taker);
        out << fmt::format("  {} at ({:.2f}, {:.2f}): {}\n", f.stars[k], star.x, star.y, list.empty() ? "none" : list);
    }
    return 0;
}

}  // namespace Ondrel::Tools
