/*
 * Measures how levels behave by playing them many times through the worker pool. Analyse works in
 * two rounds: the first plays the stored line and GO with nothing placed and brings back the
 * level's facts, and the second is built from those facts, so it cannot be queued earlier.
 * Attempts start from Base, the stored line, and override what their test is about; a list of
 * slots, parallel to the batch, leads each outcome back to its report. Gate then turns the numbers
 * into failure messages, and the two print methods read the finished reports.
 */
#include "tools/levels/Analyser.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace Ondrel::Tools {

namespace {

// Random drops "over the water" come down from this band above its surface (metres).
constexpr float LowDrop = 0.3f, HighDrop = 1.5f;
constexpr size_t StarsPerLevel = 3;  // one on the path, one for care, one for the clever line

// These keep the random sequences of one level apart. Tolerance uses Jitter + 16 * k for radius k,
// so 3, 19, 35 and so on; a new stream needs a value outside that series.
enum Streams : uint32_t { OverWater = 1, Anywhere = 2, Jitter = 3 };

Attempt Base(const LevelReport& r) {
    Attempt a;
    a.level = r.level;
    a.drops = r.solution.drops;
    a.goDelaySeconds = r.solution.motorDelaySeconds;
    a.timeoutSeconds = r.solution.timeoutSeconds;
    return a;
}

// The square root spreads the points evenly over the disc: u = 0.25 gives half the radius, and the
// disc within half the radius is a quarter of the area. Without it they would crowd at the centre.
glm::vec2 JitterOffset(std::mt19937& random, float radius) {
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    const float angle = 6.2831853f * u(random);
    const float reach = radius * std::sqrt(u(random));
    return {reach * std::cos(angle), reach * std::sin(angle)};
}

std::string Percent(double rate) { return fmt::format("{:.1f}%", 100.0 * rate); }

std::string Result(const Outcome& o) {
    if (!o.problem.empty()) return "not played (" + o.problem + ")";
    return fmt::format("{} {} stars", o.won ? "win" : (o.ended ? "loss" : "no end"), o.stars);
}

bool IsCareOrClever(const std::string& star) { return star == "StarCare" || star == "StarClever"; }

}  // namespace

// The generator depends on these three numbers alone, so a level gets the same draws whichever
// other levels or parts are run with it.
std::mt19937 Stream(uint32_t seed, int level, uint32_t stream) {
    std::seed_seq s{seed, static_cast<uint32_t>(level), stream};
    return std::mt19937(s);
}

glm::vec2 RandomOverWater(const LevelFacts& f, std::mt19937& random) {
    // The water's spans within the drag area, each chosen by its length.
    std::vector<glm::vec2> spans;
    for (const glm::vec2& w : f.water) {
        // Water from -8 to 3 in a drag area from -5 to 5 leaves -5 to 3. Water wholly outside ends
        // with hi <= lo and is skipped.
        const float lo = std::max(w.x, f.boundsMin.x), hi = std::min(w.y, f.boundsMax.x);
        if (hi > lo) spans.emplace_back(lo, hi);
    }
    if (spans.empty()) return RandomAnywhere(f, random);
    float total = 0.0f;
    for (const glm::vec2& s : spans) total += s.y - s.x;
    // Walks the spans as if laid end to end. With lengths 2 and 6, a pick of 3 is past the first,
    // becomes 1 and lands in the second, which is thus chosen three times as often.
    float pick = std::uniform_real_distribution<float>(0.0f, total)(random);
    // The last span is the fallback for a pick that rounding leaves just above the remaining
    // length.
    glm::vec2 span = spans.back();
    for (const glm::vec2& s : spans) {
        if (pick <= s.y - s.x) {
            span = s;
            break;
        }
        pick -= s.y - s.x;
    }
    const float x = std::uniform_real_distribution<float>(span.x, span.y)(random);
    // A surface at 2.0 gives heights from 2.3 to 3.5. Clamping hi to no less than lo keeps the
    // range in order, as the distribution requires, even for a surface near the top of the drag
    // area.
    const float lo = std::clamp(f.waterLevel + LowDrop, f.boundsMin.y, f.boundsMax.y);
    const float hi = std::clamp(f.waterLevel + HighDrop, lo, f.boundsMax.y);
    const float y = std::uniform_real_distribution<float>(lo, hi)(random);
    return {x, y};
}

// A braced list is evaluated left to right, so x is drawn before y; the arguments of a plain
// function call have no such order.
glm::vec2 RandomAnywhere(const LevelFacts& f, std::mt19937& random) {
    return {std::uniform_real_distribution<float>(f.boundsMin.x, f.boundsMax.x)(random),
            std::uniform_real_distribution<float>(f.boundsMin.y, f.boundsMax.y)(random)};
}

std::vector<LevelReport> Analyser::Analyse(const std::vector<int>& levels, const std::filesystem::path& contentRoot) {
    std::vector<LevelReport> reports;
    for (int n : levels) {
        LevelReport r;
        r.level = n;
        try {
            r.solution = Solution::Load(contentRoot / Solution::Key(n));
        } catch (const std::exception& e) {
            // Kept as a gate failure so that the other levels still run. It also marks the level:
            // the second round skips it and Gate adds nothing more.
            r.gateFailures.push_back(std::string("level: ") + e.what());
        }
        reports.push_back(std::move(r));
    }

    // First what the level is (and GO with nothing placed), and the stored line as it stands.
    std::vector<Attempt> first;
    // Two attempts for each report, even one that failed to load, so that outcome 2 * i is GO with
    // nothing placed and 2 * i + 1 the stored line. Leaving one out would shift all those after
    // it.
    for (const LevelReport& r : reports) {
        Attempt nothing = Base(r);
        nothing.drops.clear();
        nothing.reportFacts = true;
        first.push_back(nothing);
        first.push_back(Base(r));
    }
    const std::vector<Outcome> known = _pool.Run(first);
    for (size_t i = 0; i < reports.size(); ++i) {
        reports[i].nothing = known[2 * i];
        reports[i].facts = known[2 * i].facts;
        reports[i].stored = known[2 * i + 1];
    }

    // Then everything else, all levels in one batch so that the workers stay busy.
    struct Slot {
        size_t report;
        int kind;  // 0 random, 1 anywhere, 2 tolerance, 3 GO delay, 4 ablation, 5 top line, 6 tips
        size_t index;
    };
    std::vector<Attempt> batch;
    std::vector<Slot> slots;
    for (size_t ri = 0; ri < reports.size(); ++ri) {
        LevelReport& r = reports[ri];
        // The second round needs the facts, and an empty tray means there are none to use. A
        // skipped level keeps its zero counts and empty lists.
        if (!r.gateFailures.empty() || r.facts.tray.empty()) continue;
        const LevelFacts& f = r.facts;
        const size_t pieces = f.tray.size();

        std::mt19937 over = Stream(_options.seed, r.level, OverWater);
        const int randomRuns = _options.Runs("random") ? _options.randomRuns : 0;
        for (int run = 0; run < randomRuns; ++run) {
            Attempt a = Base(r);
            a.drops.clear();
            for (size_t i = 0; i < pieces; ++i) a.drops.push_back(RandomOverWater(f, over));
            // A refused drop is redrawn between the leftmost and the rightmost water in the drag
            // area, gaps included. lo and hi start crossed over; with no water they stay so, and
            // Play takes that as no box to redraw in.
            float lo = f.boundsMax.x, hi = f.boundsMin.x;
            for (const glm::vec2& w : f.water) {
                lo = std::min(lo, std::max(w.x, f.boundsMin.x));
                hi = std::max(hi, std::min(w.y, f.boundsMax.x));
            }
            a.redrawMin = {lo, std::clamp(f.waterLevel + LowDrop, f.boundsMin.y, f.boundsMax.y)};
            a.redrawMax = {hi, std::clamp(f.waterLevel + HighDrop, a.redrawMin.y, f.boundsMax.y)};
            // Taken from the stream so that runs redraw differently from each other, yet the same
            // way when the analysis is repeated.
            a.seed = over();
            batch.push_back(a);
            slots.push_back({ri, 0, 0});
        }
        r.randomRuns = randomRuns;
        std::mt19937 anywhere = Stream(_options.seed, r.level, Anywhere);
        for (int run = 0; run < randomRuns; ++run) {
            Attempt a = Base(r);
            a.drops.clear();
            for (size_t i = 0; i < pieces; ++i) a.drops.push_back(RandomAnywhere(f, anywhere));
            a.redrawMin = f.boundsMin;
            a.redrawMax = f.boundsMax;
            a.seed = anywhere();
            batch.push_back(a);
            slots.push_back({ri, 1, 0});
        }
        r.anywhereRuns = randomRuns;

        r.toleranceWins.assign(_options.radiiCm.size(), 0);
        r.toleranceRuns = _options.Runs("tolerance") ? _options.toleranceRuns : 0;
        for (size_t k = 0; k < _options.radiiCm.size() && r.toleranceRuns > 0; ++k) {
            // Each radius has its own sequence, so adding one at the end of the list leaves the
            // draws of the others unchanged.
            std::mt19937 jitter = Stream(_options.seed, r.level, Jitter + 16 * static_cast<uint32_t>(k));
            for (int run = 0; run < _options.toleranceRuns; ++run) {
                Attempt a = Base(r);
                // Each piece gets its own offset. Radii are in centimetres and drops in metres, so
                // 10 becomes 0.1.
                for (glm::vec2& d : a.drops) d += JitterOffset(jitter, static_cast<float>(_options.radiiCm[k] / 100.0));
                batch.push_back(a);
                slots.push_back({ri, 2, k});
            }
        }

        // The margin keeps goTo in the grid despite rounding as the steps add up: 0.25 to 8.0 by
        // 0.25 tries 32 delays. goStep must be above zero or the loop would not end.
        for (double go = _options.goFrom; go <= _options.goTo + 1e-9 && _options.Runs("window");
             go += _options.goStep) {
            Attempt a = Base(r);
            a.goDelaySeconds = go;
            r.goDelays.push_back(go);
            batch.push_back(a);
            slots.push_back({ri, 3, r.goDelays.size() - 1});
        }
        r.goWins.assign(r.goDelays.size(), false);

        const std::pair<Ablation, int> kinds[] = {{Ablation::BombsInert, f.bombs},
                                                  {Ablation::HingesFrozen, f.hinges},
                                                  {Ablation::PlatformsAtStart, f.platforms},
                                                  {Ablation::PlatformsAtEnd, f.platforms}};
        for (const auto& [ablation, count] : kinds) {
            if (count == 0 || !_options.Runs("mechanism")) continue;
            // Each one alone, and all of them together when there are several.
            for (int i = count > 1 ? -1 : 0; i < count; ++i) {
                Attempt a = Base(r);
                a.ablation = ablation;
                // A lone mechanism is recorded as -1, not 0, because Gate and PrintSummary look
                // for the entry that covers the whole kind. Three bombs give -1, 0, 1 and 2; one
                // bomb gives just -1.
                a.ablationIndex = count > 1 ? i : -1;
                r.ablations.push_back({ablation, a.ablationIndex, false});
                batch.push_back(a);
                slots.push_back({ri, 4, r.ablations.size() - 1});
            }
        }

        // Facts sets both coordinates of a missing tip to NaN, so x is enough to test. One missing
        // tip rules out both lines, which need a place for each piece.
        r.hasTips = std::none_of(f.tips.begin(), f.tips.end(), [](glm::vec2 t) { return std::isnan(t.x); });
        r.linesPlayed = r.hasTips && (_options.Runs("stars") || _options.Runs("tips"));
        if (r.linesPlayed) {
            Attempt top = Base(r), tips = Base(r);
            for (size_t i = 0; i < pieces; ++i) {
                top.drops[i] = {f.tips[i].x, f.boundsMax.y};
                tips.drops[i] = f.tips[i];
            }
            batch.push_back(top);
            slots.push_back({ri, 5, 0});
            batch.push_back(tips);
            slots.push_back({ri, 6, 0});
        }
    }
    // Outcomes are matched to slots by position, so each push to batch above needs its push to
    // slots.
    const std::vector<Outcome> outcomes = _pool.Run(batch);
    for (size_t i = 0; i < outcomes.size(); ++i) {
        LevelReport& r = reports[slots[i].report];
        const Outcome& o = outcomes[i];
        switch (slots[i].kind) {
            case 0:
                r.randomWins += o.Won();
                break;
            case 1:
                r.anywhereWins += o.Won();
                break;
            case 2:
                r.toleranceWins[slots[i].index] += o.Won();
                break;
            case 3:
                r.goWins[slots[i].index] = o.Won();
                break;
            case 4:
                r.ablations[slots[i].index].won = o.Won();
                break;
            case 5:
                r.topLine = o;
                break;
            case 6:
                r.tipsLine = o;
                break;
        }
    }
    for (LevelReport& r : reports) {
        // The GO window: the longest run of winning delays, each worth one step of the grid.
        size_t best = 0, bestFrom = 0;
        // In a grid of ..###.## the run from index 2 gives 3 steps, or 0.75 s at 0.25 s a step,
        // starting at goDelays[2]. A later run must be longer to replace it, so the earliest of
        // equal runs is kept.
        for (size_t i = 0; i < r.goWins.size();) {
            size_t j = i;
            while (j < r.goWins.size() && r.goWins[j]) ++j;
            if (j - i > best) {
                best = j - i;
                bestFrom = i;
            }
            i = j + 1;
        }
        r.goWindow = static_cast<double>(best) * _options.goStep;
        r.goWindowFrom = best > 0 ? r.goDelays[bestFrom] : 0.0;
        Gate(r);
    }
    return reports;
}

// Collects a message for each broken rule instead of stopping at the first, so one run shows them
// together. A report that already has a failure returns at once, so gating it again adds no
// duplicates.
void Analyser::Gate(LevelReport& r) const {
    if (!r.gateFailures.empty()) return;
    std::vector<std::string>& fail = r.gateFailures;
    if (r.facts.tray.empty()) {
        fail.push_back("level: the level never came into play: " + r.nothing.problem);
        return;
    }
    // A star that overlaps a body as the level loads is taken at once and gone before the first
    // drop, so it would drop out of every star check below.
    if (r.facts.stars.size() != StarsPerLevel)
        fail.push_back(
            fmt::format("level: {} of the level's {} stars are there as it comes into play (a star that "
                        "overlaps a body is taken as the level loads)",
                        r.facts.stars.size(), StarsPerLevel));
    // The stars are compared with those present at the start, so one lost during loading is
    // reported by the check above and not again here.
    if (!r.stored.Won() || r.stored.stars < static_cast<int>(r.facts.stars.size()))
        fail.push_back("level: the stored line takes " + Result(r.stored) + ", not a win with every star");
    // Levels 0 and 1 may be won by luck more often. Reaching the limit already fails: on a later
    // level 6 wins of 40 (15%) is too many, while 5 is allowed.
    const double randomLimit = r.level <= 1 ? 0.40 : 0.15;
    if (_options.Runs("random") && r.RandomRate() >= randomLimit)
        fail.push_back(
            fmt::format("random: random placement wins {} (limit {})", Percent(r.RandomRate()), Percent(randomLimit)));
    if (r.nothing.Won()) fail.push_back("random: GO with nothing placed wins");
    for (size_t k = 0; k < _options.radiiCm.size() && _options.Runs("tolerance"); ++k) {
        const double radius = _options.radiiCm[k];
        // Up to 10 cm the line must win 36 of 40 runs, and up to 20 cm 30 of 40. Larger radii are
        // still played and printed but cannot fail, as no rate is below zero.
        const double need = radius <= 10.0 ? 0.90 : radius <= 20.0 ? 0.75 : 0.0;
        if (r.ToleranceRate(k) < need)
            fail.push_back(fmt::format("tolerance: jittered by {} cm the stored line wins {} (at least {})", radius,
                                       Percent(r.ToleranceRate(k)), Percent(need)));
    }
    // A level marked as timing needs only half the window. On a 0.25 s grid, 2 s means eight
    // winning delays in a row.
    const double window = r.solution.timing ? 1.0 : 2.0;
    if (_options.Runs("window") && r.goWindow + 1e-9 < window)
        fail.push_back(fmt::format("window: GO window {:.2f} s (at least {:.0f} s)", r.goWindow, window));
    // A taught mechanism must be needed: the stored line has to lose once the whole kind is
    // disabled. A word other than the three below leaves kinds empty, so nothing is checked for
    // it.
    for (const std::string& mechanism : r.solution.teaches) {
        if (!_options.Runs("mechanism")) break;
        std::vector<Ablation> kinds;
        if (mechanism == "bomb") kinds = {Ablation::BombsInert};
        if (mechanism == "hinge") kinds = {Ablation::HingesFrozen};
        // Both ends have to lose; otherwise a platform that never moved would do as well.
        if (mechanism == "platform") kinds = {Ablation::PlatformsAtStart, Ablation::PlatformsAtEnd};
        for (Ablation kind : kinds) {
            bool seen = false;
            for (const auto& a : r.ablations)
                if (a.ablation == kind && a.index == -1) {
                    seen = true;
                    if (a.won)
                        fail.push_back(fmt::format("mechanism: the level teaches {}s, but wins with {}", mechanism,
                                                   AblationName(kind)));
                }
            // Analyse queues a -1 entry for each kind the level has, so finding none here means
            // that the mechanism is absent.
            if (!seen) fail.push_back("mechanism: the level teaches " + mechanism + "s but has none");
        }
    }
    if (!r.hasTips) {
        fail.push_back("tips: a piece of the tray has no tip");
    } else {
        for (const std::string& star : r.facts.stars)
            if (_options.Runs("stars") && IsCareOrClever(star) && r.topLine.Took(r.facts, star))
                fail.push_back("stars: " + star + " is taken by dropping every piece from the top at its tip");
        if (_options.Runs("tips") && !r.tipsLine.Won())
            fail.push_back("tips: the tips, dropped exactly, give " + Result(r.tipsLine));
    }
}

// Sections for parts that were not played are left out, judged by the report's run counts and
// lists.
void Analyser::Print(const LevelReport& r, std::ostream& out) const {
    out << fmt::format("level {} ({} shown)", r.level, r.level + 1);
    if (r.facts.tray.empty()) {
        out << ": " << (r.gateFailures.empty() ? r.nothing.problem : r.gateFailures.front()) << "\n";
        return;
    }
    std::string tray;
    for (const std::string& t : r.facts.tray) tray += (tray.empty() ? "" : ", ") + t;
    out << fmt::format(": {}; {} bomb(s), {} hinged board(s), {} platform(s)\n", tray, r.facts.bombs, r.facts.hinges,
                       r.facts.platforms);
    out << fmt::format("  stored line   {}; GO with nothing placed: {}\n", Result(r.stored), Result(r.nothing));
    if (r.randomRuns > 0)
        out << fmt::format("  random        over the water {}/{} {}; anywhere {}/{} {}\n", r.randomWins, r.randomRuns,
                           Percent(r.RandomRate()), r.anywhereWins, r.anywhereRuns, Percent(r.AnywhereRate()));
    std::string tolerance;
    for (size_t k = 0; k < _options.radiiCm.size() && r.toleranceRuns > 0; ++k)
        tolerance += fmt::format("  {}cm {}/{}", _options.radiiCm[k], r.toleranceWins[k], r.toleranceRuns);
    if (r.toleranceRuns > 0) out << "  tolerance   " << tolerance << "\n";
    if (!r.goWins.empty()) {
        std::string grid;
        for (bool w : r.goWins) grid += w ? '#' : '.';
        out << fmt::format("  GO window     {:.2f} s from {:.2f} s (stored {:.2f} s)  [{}] {:.2f}-{:.2f} s\n",
                           r.goWindow, r.goWindowFrom, r.solution.motorDelaySeconds, grid, _options.goFrom,
                           _options.goTo);
    }
    if (!r.ablations.empty()) {
        std::string text;
        for (const auto& a : r.ablations)
            text += fmt::format("{}{}{}: {}", text.empty() ? "" : "; ", AblationName(a.ablation),
                                a.index >= 0 ? fmt::format(" #{}", a.index + 1) : "", a.won ? "win" : "loss");
        out << "  ablation      " << text << "\n";
    }
    std::string stars;
    for (size_t k = 0; k < r.facts.stars.size(); ++k) {
        const std::string& by = k < r.stored.starTakers.size() ? r.stored.starTakers[k] : std::string();
        stars +=
            fmt::format("{}{}: {}{}", stars.empty() ? "" : "; ", r.facts.stars[k], by.empty() ? "not taken" : by,
                        r.hasTips ? (r.topLine.Took(r.facts, r.facts.stars[k]) ? " (top line takes it)" : "") : "");
    }
    out << "  stars         " << stars << "\n";
    if (r.linesPlayed)
        out << fmt::format("  tips          from the top: {}; exactly: {}\n", Result(r.topLine), Result(r.tipsLine));
    if (r.gateFailures.empty())
        out << "  gates         pass\n";
    else
        for (const std::string& f : r.gateFailures) out << "  gate FAIL     " << f << "\n";
}

// Rates are averaged level by level, not by pooling the runs. A skipped level adds zero but still
// counts in the divisor, so it pulls the means down.
void Analyser::PrintSummary(const std::vector<LevelReport>& reports, std::ostream& out) const {
    const double n = std::max<size_t>(1, reports.size());
    double random = 0, anywhere = 0, window = 0;
    int nothing = 0, ablated = 0, ablatedLost = 0, topThree = 0, topTaken = 0, careClever = 0, tips = 0, pass = 0;
    std::vector<double> tolerance(_options.radiiCm.size(), 0.0);
    for (const LevelReport& r : reports) {
        random += r.RandomRate();
        anywhere += r.AnywhereRate();
        window += r.goWindow;
        nothing += r.nothing.Won();
        for (size_t k = 0; k < tolerance.size() && k < r.toleranceWins.size(); ++k) tolerance[k] += r.ToleranceRate(k);
        for (const auto& a : r.ablations)
            if (a.index == -1) {
                // Taking just the -1 entries stops a level with many mechanisms from weighing
                // more. Platforms still count twice, once for each end.
                ++ablated;
                ablatedLost += !a.won;
            }
        topThree += r.topLine.Won() && r.topLine.stars >= 3;
        for (const std::string& s : r.facts.stars)
            if (IsCareOrClever(s)) {
                ++careClever;
                topTaken += r.topLine.Took(r.facts, s);
            }
        tips += r.tipsLine.Won();
        pass += r.gateFailures.empty();
    }
    // Parts not played are left out rather than shown as zero.
    out << fmt::format("summary levels={}", reports.size());
    if (_options.Runs("random"))
        out << fmt::format(" random={:.1f}% anywhere={:.1f}%", 100 * random / n, 100 * anywhere / n);
    out << fmt::format(" nothing-wins={}", nothing);
    for (size_t k = 0; k < tolerance.size() && _options.Runs("tolerance"); ++k)
        out << fmt::format(" tol{}cm={:.1f}%", _options.radiiCm[k], 100 * tolerance[k] / n);
    if (_options.Runs("window")) out << fmt::format(" go-window-mean={:.2f}s", window / n);
    if (_options.Runs("mechanism")) out << fmt::format(" ablations-lost={}/{}", ablatedLost, ablated);
    if (_options.Runs("stars") || _options.Runs("tips"))
        out << fmt::format(" top-line-3-stars={} top-line-care-clever={}/{} tips-win={}/{}", topThree, topTaken,
                           careClever, tips, reports.size());
    out << fmt::format(" gates-pass={}/{} attempts={} seconds={:.1f} attempts-per-second={:.1f} jobs={}\n", pass,
                       reports.size(), _pool.played(), _pool.seconds(),
                       _pool.seconds() > 0 ? _pool.played() / _pool.seconds() : 0.0, _pool.jobs());
}

}  // namespace Ondrel::Tools
