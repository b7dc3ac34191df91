/*
 * Searches a level for winning sets of drop points by playing batches of attempts on the worker
 * pool, then reports what it found. Solve goes from a probe for the level's facts to random lines,
 * then to rounds of small moves around the best distinct winners, and last to jittered replays
 * that measure width. Widen starts from one given line and climbs towards more width. Random draws
 * are made while a batch is built, before it is played, so they do not hang on worker timing.
 */
#include "tools/levels/Solver.h"

#include <fmt/format.h>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "tools/levels/Analyser.h"

namespace Ondrel::Tools {

namespace {

// Each phase passes its own number to Stream and so draws from its own generator: more draws in
// one do not shift those of another. Widen uses Width + 1, which is 104, so a new entry here
// should not take that value.
enum Streams : uint32_t { Restarts = 101, Refine = 102, Width = 103 };

// Two lines are one when no drop of one lies half a metre or more from the other's.
bool SameLine(const std::vector<glm::vec2>& a, const std::vector<glm::vec2>& b) {
    // This also keeps b[i] in range below. Drops are compared by index, so the same places in
    // another tray order make another line. The relation does not chain: single drops at x = 0,
    // 0.4 and 0.8 match their neighbours, but the two ends do not match.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (glm::length(a[i] - b[i]) >= 0.5f) return false;
    return true;
}

// Gives a nested array with two decimals: (1, 2.5) and (0, 3) become [[1.00, 2.50], [0.00, 3.00]].
std::string Drops(const std::vector<glm::vec2>& drops) {
    std::string s;
    for (const glm::vec2& d : drops) s += fmt::format("{}[{:.2f}, {:.2f}]", s.empty() ? "" : ", ", d.x, d.y);
    return "[" + s + "]";
}

}  // namespace

SolveReport Solver::Solve(int level) {
    SolveReport report;
    report.level = level;
    // The pool counts over its whole life, so this level's attempts are the difference taken at
    // the end.
    const long playedBefore = _pool.played();
    const auto start = std::chrono::steady_clock::now();

    Attempt probe;
    probe.level = level;
    probe.goDelaySeconds = _options.goDelaySeconds;
    probe.reportFacts = true;
    // The probe carries no drops and is played for the facts alone. f points into known, which
    // therefore has to live as long as f is used.
    const Outcome known = _pool.Run({probe}).front();
    const LevelFacts& f = known.facts;
    if (f.tray.empty()) {
        report.problem = "the level never came into play: " + known.problem;
        return report;
    }

    std::vector<FoundLine> wins;
    // Wins of every round gather in one list, so a refined line competes with the line it came
    // from. The drops are those the outcome reports, not those the attempt was given.
    const auto keep = [&](const std::vector<Outcome>& outcomes) {
        for (const Outcome& o : outcomes)
            if (o.Won()) wins.push_back({o.drops, o.stars, -1.0});
    };
    const auto attempt = [&](std::vector<glm::vec2> drops, glm::vec2 lo, glm::vec2 hi, uint32_t seed) {
        Attempt a;
        a.level = level;
        a.drops = std::move(drops);
        a.goDelaySeconds = _options.goDelaySeconds;
        a.redrawMin = lo;
        a.redrawMax = hi;
        a.seed = seed;
        return a;
    };

    std::mt19937 random = Stream(_options.seed, level, Restarts);
    std::vector<Attempt> restarts;
    for (int run = 0; run < _options.restarts; ++run) {
        // Even runs go over the water, so an odd count gives that half one more: of 5 runs, 0, 2
        // and 4 do.
        const bool overWater = run % 2 == 0;
        std::vector<glm::vec2> drops;
        for (size_t i = 0; i < f.tray.size(); ++i)
            drops.push_back(overWater ? RandomOverWater(f, random) : RandomAnywhere(f, random));
        // The attempt's seed comes from the same generator as the drops, so one more or one fewer
        // draw in this loop changes every later restart.
        restarts.push_back(attempt(drops, f.boundsMin, f.boundsMax, random()));
    }
    keep(_pool.Run(restarts));

    // Refinement: each seed line is moved about by ever smaller steps; a move that keeps the win
    // with as many stars or more becomes the new seed.
    std::mt19937 refine = Stream(_options.seed, level, Refine);
    const auto better = [](const FoundLine& a, const FoundLine& b) { return a.stars > b.stars; };
    for (float step : _options.steps) {
        // The stable sort leaves lines with equal stars in the order they were found, which keeps
        // the choice of seeds repeatable.
        std::stable_sort(wins.begin(), wins.end(), better);
        std::vector<FoundLine> seeds;
        // A greedy pick from the top: a line close to a seed already chosen is passed over, so one
        // crowded spot cannot fill all the places.
        for (const FoundLine& w : wins) {
            if (static_cast<int>(seeds.size()) >= _options.seeds) break;
            if (std::none_of(seeds.begin(), seeds.end(),
                             [&](const FoundLine& s) { return SameLine(s.drops, w.drops); }))
                seeds.push_back(w);
        }
        // Without a win there is nothing to move about, and further rounds could not add one.
        if (seeds.empty()) break;
        std::vector<Attempt> moves;
        // The step is a standard deviation, not a limit: at 0.4 about a third of the moves along
        // an axis are longer than 0.4 m. The clamp below keeps such drops inside the drag area.
        std::normal_distribution<float> move(0.0f, step);
        for (const FoundLine& s : seeds)
            for (int k = 0; k < _options.perSeed; ++k) {
                std::vector<glm::vec2> drops = s.drops;
                for (glm::vec2& d : drops)
                    d = glm::clamp(d + glm::vec2(move(refine), move(refine)), f.boundsMin, f.boundsMax);
                moves.push_back(attempt(drops, {0.0f, 0.0f}, {0.0f, 0.0f}, 0));
            }
        keep(_pool.Run(moves));
    }
    report.wins = static_cast<int>(wins.size());

    // Distinct lines, each represented by its member with the most stars.
    std::stable_sort(wins.begin(), wins.end(), better);
    std::vector<FoundLine> lines;
    for (const FoundLine& w : wins)
        if (std::none_of(lines.begin(), lines.end(), [&](const FoundLine& l) { return SameLine(l.drops, w.drops); }))
            lines.push_back(w);
    report.distinct = static_cast<int>(lines.size());

    // The width of the best few lines: how many jittered replays still win.
    const size_t measured = std::min<size_t>(lines.size(), 6);
    std::mt19937 width = Stream(_options.seed, level, Width);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    std::vector<Attempt> jitters;
    for (size_t l = 0; l < measured; ++l)
        for (int run = 0; run < _options.widthRuns; ++run) {
            std::vector<glm::vec2> drops = lines[l].drops;
            for (glm::vec2& d : drops) {
                // The square root spreads the points evenly over the disc. A draw of 0.25 gives
                // half the reach, 5 cm of 10, and the inner half of the radius does hold a quarter
                // of the area.
                const float angle = 6.2831853f * u(width),
                            reach = float(_options.widthCm / 100.0) * std::sqrt(u(width));
                d += glm::vec2(reach * std::cos(angle), reach * std::sin(angle));
            }
            jitters.push_back(attempt(drops, {0.0f, 0.0f}, {0.0f, 0.0f}, 0));
        }
    const std::vector<Outcome> widths = _pool.Run(jitters);
    for (size_t l = 0; l < measured; ++l) {
        int won = 0;
        for (int run = 0; run < _options.widthRuns; ++run) won += widths[l * _options.widthRuns + run].Won();
        lines[l].width = _options.widthRuns ? double(won) / _options.widthRuns : 0.0;
    }
    // Empty drops mean nothing is chosen yet. Given 3 stars at 60% and 2 stars at 90%, the first
    // becomes best and the second widest; on a full tie the earlier line stays.
    for (size_t l = 0; l < measured; ++l) {
        const FoundLine& c = lines[l];
        if (report.best.drops.empty() || c.stars > report.best.stars ||
            (c.stars == report.best.stars && c.width > report.best.width))
            report.best = c;
        if (report.widest.drops.empty() || c.width > report.widest.width) report.widest = c;
    }
    report.attempts = _pool.played() - playedBefore;
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return report;
}

// The stars in the returned line are the minimum asked for, not a count from the replays.
FoundLine Solver::Widen(int level, const std::vector<glm::vec2>& drops, int stars, std::ostream& out) {
    std::mt19937 random = Stream(_options.seed, level, Width + 1);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    const auto jittered = [&](const std::vector<glm::vec2>& line) {
        std::vector<Attempt> batch;
        Attempt exact;
        exact.level = level;
        exact.drops = line;
        exact.goDelaySeconds = _options.goDelaySeconds;
        batch.push_back(exact);
        for (int run = 0; run < _options.widthRuns; ++run) {
            Attempt a = exact;
            for (glm::vec2& d : a.drops) {
                const float angle = 6.2831853f * u(random),
                            reach = float(_options.widthCm / 100.0) * std::sqrt(u(random));
                d += glm::vec2(reach * std::cos(angle), reach * std::sin(angle));
            }
            batch.push_back(a);
        }
        return batch;
    };
    // Every candidate of a round is scored against the same jitters, so that they compare fairly.
    const auto score = [&](const std::vector<std::vector<glm::vec2>>& lines) {
        const std::vector<Attempt> pattern = jittered(lines.front());
        std::vector<Attempt> batch;
        for (const auto& line : lines)
            for (const Attempt& p : pattern) {
                Attempt a = p;
                // Carries the first line's jitter over to this one: if its drop at 1.00 was
                // jittered to 1.03, a candidate's drop at 1.20 is played at 1.23.
                for (size_t i = 0; i < a.drops.size(); ++i) a.drops[i] += line[i] - lines.front()[i];
                batch.push_back(a);
            }
        const std::vector<Outcome> o = _pool.Run(batch);
        std::vector<double> widths;
        const size_t per = pattern.size();
        for (size_t l = 0; l < lines.size(); ++l) {
            const Outcome& exact = o[l * per];
            // The unjittered attempt heads each block and must win with enough stars; the jittered
            // ones need only win. The -1 lies below every real share, so such a candidate cannot
            // be picked.
            if (!exact.Won() || exact.stars < stars) {
                widths.push_back(-1.0);
                continue;
            }
            int won = 0;
            for (size_t k = 1; k < per; ++k) won += o[l * per + k].Won();
            widths.push_back(double(won) / double(per - 1));
        }
        return widths;
    };
    FoundLine best{drops, stars, score({drops}).front()};
    out << fmt::format("level {}: as stored {:.0f}% within {} cm\n", level, 100.0 * best.width, _options.widthCm);
    for (float step : _options.steps) {
        std::normal_distribution<float> move(0.0f, step);
        std::vector<std::vector<glm::vec2>> lines{best.drops};
        for (int k = 0; k < _options.perSeed; ++k) {
            std::vector<glm::vec2> line = best.drops;
            for (glm::vec2& d : line) d += glm::vec2(move(random), move(random));
            lines.push_back(line);
        }
        const std::vector<double> widths = score(lines);
        for (size_t l = 1; l < lines.size(); ++l)
            if (widths[l] > widths[0] && widths[l] > best.width) best = {lines[l], stars, widths[l]};
        out << fmt::format("  moves of {:.2f} m: {:.0f}% {}\n", step, 100.0 * best.width, Drops(best.drops));
    }
    return best;
}

void Solver::Print(const SolveReport& r, std::ostream& out) const {
    if (!r.problem.empty()) {
        out << fmt::format("level {}: {}\n", r.level, r.problem);
        return;
    }
    out << fmt::format("level {} ({} shown): {} wins in {} attempts, {} distinct line(s), {:.1f} s\n", r.level,
                       r.level + 1, r.wins, r.attempts, r.distinct, r.seconds);
    // Solve fills best and widest together, so this one test covers both.
    if (r.best.drops.empty()) return;
    const auto width = [&](const FoundLine& l) {
        return fmt::format("wins {:.0f}% within {} cm", 100.0 * l.width, _options.widthCm);
    };
    out << fmt::format("  best    {} stars, {}: {} GO after {:.2f} s\n", r.best.stars, width(r.best),
                       Drops(r.best.drops), _options.goDelaySeconds);
    out << fmt::format("  widest  {} stars, {}: {}\n", r.widest.stars, width(r.widest), Drops(r.widest.drops));
}

}  // namespace Ondrel::Tools
