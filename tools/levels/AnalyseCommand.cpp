/*
 * Runs the analyse, solve and stars subcommands of the level tool. Parse turns the arguments into
 * Options, and after the content directory is checked, stars goes straight to ScanStars for its
 * one level. The other two first collect the levels whose files exist, then share one worker pool:
 * solve searches or widens level by level and prints totals, while analyse reports on all the
 * levels together. Results go to standard output and errors to standard error.
 */
#include "tools/levels/AnalyseCommand.h"

#include <cstdio>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/Game.h"
#include "tools/levels/Analyser.h"
#include "tools/levels/Solution.h"
#include "tools/levels/Solver.h"
#include "tools/levels/StarScan.h"
#include "tools/levels/WorkerPool.h"

namespace Ondrel::Tools {

namespace fs = std::filesystem;

// The defaults quoted here, 40 runs and 240 restarts, repeat the initialisers in Options, so
// change both together.
const char* const AnalyseUsage =
    "usage: ondrel-levels analyse [--level N] [--content DIR] [--jobs J] [--seed S] [--runs R] [--gate G,G,...]\n"
    "  Plays many attempts of each level (every level with a prefab and a solution, or just N) on J\n"
    "  worker processes (default: every core) and prints a table per level and a summary line:\n"
    "  random drops over the water and anywhere (R each, default 40), GO with nothing placed, the\n"
    "  stored line jittered by 0.5 to 30 cm (R runs per radius), its GO window from 0.25 to 8 s,\n"
    "  the line with each mechanism switched off, who takes each star and what the tips give.\n"
    "  The same seed gives the same figures for any J.\n"
    "  --gate G,G,...  plays only those parts (random, tolerance, window, mechanism, stars, tips;\n"
    "                  all: every part) and exits non-zero unless every level passes their gates.\n"
    "usage: ondrel-levels solve [--level N] [--content DIR] [--jobs J] [--seed S] [--restarts R] [--widen]\n"
    "  Searches each level's drop points without its stored solution (R random lines, default\n"
    "  240, then local refinement around the winners) and prints the best and widest lines.\n"
    "  --widen  instead moves the stored line's drops about for the most wins jittered by 20 cm,\n"
    "           keeping its stars, and prints the line it ends on.\n"
    "usage: ondrel-levels stars --level N [--content DIR] [--jobs J] [--line X,Y;X,Y;...]\n"
    "  Lists, for each star of level N, the nearest places that its stored line reaches in nine\n"
    "  runs of ten (as stored and jittered by 3 cm) and that dropping every piece from the top at\n"
    "  its tip never reaches, with what reaches them: where a star only a clever line takes can go.\n"
    "  The probes are many bodies more in the world, which reorders its contacts: a line that wins\n"
    "  fewer runs here than in the checker hangs on the physics' knife edge.\n";

namespace {

struct Options {
    std::optional<int> level;
    fs::path content;
    int jobs = WorkerPool::Cores();
    unsigned seed = 1;
    int runs = 40;
    int restarts = 240;
    bool widen = false;
    // Kept apart from gates because "--gate all" leaves that set empty, just as giving no --gate
    // does. Only this flag lets a failed gate change the exit code.
    bool gate = false;
    std::set<std::string> gates;  // empty: every one
    std::vector<glm::vec2> line;
};

// Accepts the text only if all of it is a number: "12x" stops after two of its three characters
// and fails. stoi throws on empty or out-of-range text, which also becomes false. out may have
// been written even on failure, so check the result before using it.
bool ParseInt(const std::string& text, int& out) {
    try {
        size_t used = 0;
        out = std::stoi(text, &used);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

// Needs argv[1] to hold the subcommand, since it is read without a check; options start at index
// 2. On failure it returns nothing and leaves the reason in error. A repeated option overrides the
// earlier one, except that --gate and --line add to what is already there.
std::optional<Options> Parse(int argc, char** argv, const fs::path& defaultContent, std::string& error) {
    Options o;
    o.content = defaultContent;
    const bool solve = std::string(argv[1]) == "solve";
    for (int i = 2; i < argc; ++i) {
        const std::string flag = argv[i];
        // Handled before the check for a value because it takes none; otherwise "--widen" at the
        // end of the line would be refused.
        if (flag == "--widen" && solve) {
            o.widen = true;
            continue;
        }
        if (i + 1 >= argc) {
            error = flag + " needs a value";
            return std::nullopt;
        }
        const std::string value = argv[++i];
        int n = 0;
        // On success the parsed number is left in n for the caller to store; on failure error is
        // already filled in.
        const auto number = [&](int least, const char* what) {
            if (ParseInt(value, n) && n >= least) return true;
            error = flag + " takes " + what + ", not '" + value + "'";
            return false;
        };
        if (flag == "--gate" && !solve) {
            o.gate = true;
            std::stringstream in(value);
            std::string part;
            // "all" adds nothing to the set, and an empty set means every part. So "all,stars"
            // narrows the run to stars.
            while (std::getline(in, part, ','))
                if (part != "all") o.gates.insert(part);
            // Checked after the whole list is read. An empty item, as in "random,,tips", is in the
            // set too and is refused here.
            for (const std::string& part : o.gates)
                if (part != "random" && part != "tolerance" && part != "window" && part != "mechanism" &&
                    part != "stars" && part != "tips") {
                    error = "--gate takes all or a list of random, tolerance, window, mechanism, stars, tips, not '" +
                            part + "'";
                    return std::nullopt;
                }
        } else if (flag == "--level") {
            if (!ParseInt(value, n) || n < 0 || n > Game::Game::LastLevel) {
                error = "--level takes a level index 0 to " + std::to_string(Game::Game::LastLevel) + ", not '" +
                        value + "'";
                return std::nullopt;
            }
            o.level = n;
        } else if (flag == "--content") {
            o.content = value;
        } else if (flag == "--jobs") {
            if (!number(1, "a positive count")) return std::nullopt;
            o.jobs = n;
        } else if (flag == "--seed") {
            if (!number(0, "a non-negative number")) return std::nullopt;
            o.seed = static_cast<unsigned>(n);
        } else if (flag == "--runs" && !solve) {
            if (!number(1, "a positive count")) return std::nullopt;
            o.runs = n;
        } else if (flag == "--line" && std::string(argv[1]) == "stars") {
            // x,y;x,y;...
            std::stringstream in(value);
            std::string point;
            // "0.5,1;2,3" gives the points (0.5, 1) and (2, 3). A point with a single number, such
            // as "4", converts one value instead of two and is an error.
            while (std::getline(in, point, ';')) {
                float x = 0, y = 0;
                if (std::sscanf(point.c_str(), "%f,%f", &x, &y) != 2) {
                    error = "--line takes x,y;x,y;..., not '" + value + "'";
                    return std::nullopt;
                }
                o.line.emplace_back(x, y);
            }
        } else if (flag == "--restarts" && solve) {
            if (!number(1, "a positive count")) return std::nullopt;
            o.restarts = n;
        } else {
            // Also reached by a real option given to the wrong subcommand, such as --restarts with
            // analyse.
            error = "unknown option '" + flag + "'";
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace

// Returns 2 for bad arguments or a missing content directory, and 1 when a requested level lacks
// its files, a star scan throws or a requested gate fails. Otherwise it returns 0, or for stars
// whatever ScanStars returns.
int AnalyseCommand(int argc, char** argv, const fs::path& defaultContent) {
    std::string error;
    const std::optional<Options> options = Parse(argc, argv, defaultContent, error);
    if (!options) {
        std::cerr << "ondrel-levels: " << error << "\n" << AnalyseUsage;
        return 2;
    }
    const Options& o = *options;
    std::error_code ec;
    // The error_code overload makes an unreadable path count as missing instead of throwing.
    if (!fs::is_directory(o.content, ec)) {
        std::cerr << "ondrel-levels: the content directory '" << o.content.string() << "' does not exist\n";
        return 2;
    }
    const bool solve = std::string(argv[1]) == "solve";
    if (std::string(argv[1]) == "stars") {
        if (!o.level) {
            std::cerr << "ondrel-levels: stars needs --level\n" << AnalyseUsage;
            return 2;
        }
        WorkerPool pool(o.content, o.jobs);
        try {
            return ScanStars(pool, *o.level, o.content, std::cout, o.line);
        } catch (const std::exception& e) {
            std::cerr << "ondrel-levels: level " << *o.level << ": " << e.what() << "\n";
            return 1;
        }
    }
    std::vector<int> levels;
    for (int n = 0; n <= Game::Game::LastLevel; ++n) {
        if (o.level && *o.level != n) continue;
        const bool prefab = fs::exists(o.content / Game::Game::LevelKey(n));
        const bool solution = fs::exists(o.content / Solution::Key(n));
        // Solving needs only the prefab, since it searches for a line itself; analysing needs a
        // stored solution as well. A level without its files is passed over quietly in a full run,
        // but is an error when --level asked for it.
        if (prefab && (solution || solve)) {
            levels.push_back(n);
        } else if (o.level) {
            std::cerr << "ondrel-levels: level " << n << " has no "
                      << (prefab ? "solution " + Solution::Key(n) : "prefab " + Game::Game::LevelKey(n)) << "\n";
            return 1;
        }
    }

    WorkerPool pool(o.content, o.jobs);
    if (solve) {
        int threeStars = 0;
        double seconds = 0.0;
        for (int n : levels) {
            SolveOptions so;
            so.seed = o.seed;
            so.restarts = o.restarts;
            try {
                // Solving ignores the stored drops but keeps the stored GO delay, so that its
                // lines are timed like the level's own solution.
                so.goDelaySeconds = Solution::Load(o.content / Solution::Key(n)).motorDelaySeconds;
            } catch (const std::exception&) {
                // No stored line to take the GO delay from: the default.
            }
            if (o.widen) {
                Solution stored = Solution::Load(o.content / Solution::Key(n));
                // Twenty runs jittered by 20 cm match what the usage text promises for --widen.
                // The steps shrink from 0.12 to 0.03, coarse moves before fine ones.
                so.widthRuns = 20;
                so.widthCm = 20.0;
                so.perSeed = 11;
                so.steps = {0.12f, 0.08f, 0.05f, 0.03f};
                Solver(pool, so).Widen(n, stored.drops, stored.expectStars, std::cout);
                continue;
            }
            Solver solver(pool, so);
            const SolveReport r = solver.Solve(n);
            solver.Print(r, std::cout);
            // Flushed per level so that a long search shows each result as soon as it is found.
            std::cout.flush();
            // The comparison adds 1 for a best line with three stars or more, and 0 otherwise.
            threeStars += r.best.stars >= 3;
            seconds += r.seconds;
        }
        // seconds adds up the solve reports, while the rate divides by the pool's own time, so the
        // two figures need not agree. The test for zero avoids a division when the pool has no
        // time recorded.
        std::cout << "solve-summary levels=" << levels.size() << " three-star-lines=" << threeStars
                  << " attempts=" << pool.played() << " seconds=" << seconds
                  << " attempts-per-second=" << (pool.seconds() > 0 ? pool.played() / pool.seconds() : 0.0)
                  << " jobs=" << pool.jobs() << "\n";
        return 0;
    }

    AnalyseOptions ao;
    ao.seed = o.seed;
    // --runs sets both the random drops and the runs per jitter radius.
    ao.randomRuns = o.runs;
    ao.toleranceRuns = o.runs;
    ao.parts = o.gates;
    Analyser analyser(pool, ao);
    const std::vector<LevelReport> reports = analyser.Analyse(levels, o.content);
    bool pass = true;
    for (const LevelReport& r : reports) {
        analyser.Print(r, std::cout);
        for (const std::string& failure : r.gateFailures) {
            // The gate's name is the text before the first colon; without a colon the whole
            // message is taken. "level" failures count whichever gates were chosen, others only if
            // their gate was listed or the list is empty.
            const std::string gate = failure.substr(0, failure.find(':'));
            if (gate == "level" || o.gates.empty() || o.gates.count(gate)) pass = false;
        }
    }
    analyser.PrintSummary(reports, std::cout);
    // Without --gate, failures still appear in the reports but the exit code stays 0.
    return o.gate && !pass ? 1 : 0;
}

}  // namespace Ondrel::Tools
