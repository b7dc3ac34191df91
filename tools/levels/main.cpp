// ondrel-levels: replays the stored solution of every level through the real game, headless,
// and runs the authoring step of a level's content.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/Game.h"
#include "game/GameLevel.h"
#include "tools/levels/AnalyseCommand.h"
#include "tools/levels/LevelAuthoring.h"
#include "tools/levels/LevelReplay.h"
#include "tools/levels/LevelSession.h"
#include "tools/levels/ScratchStorage.h"
#include "tools/levels/Solution.h"

#ifndef ONDREL_DEFAULT_CONTENT_ROOT
// Used when the build sets no content root: paths then start at the directory the tool is run
// from, unless --content names another.
#define ONDREL_DEFAULT_CONTENT_ROOT "."
#endif

namespace fs = std::filesystem;
using Ondrel::Tools::LevelReplay;
using Ondrel::Tools::ReplayResult;
using Ondrel::Tools::Solution;

namespace {

// Printed with AnalyseUsage after a bad command line. Nothing ties the text to Parse, so a new
// option has to be added in both places.
constexpr const char* Usage =
    "usage: ondrel-levels check [--level N] [--content DIR] [--jitter CM --runs R] [--seed S] [--passes P] "
    "[--screenshot FILE] "
    "[--placed FILE] [--tips] [--verbose]\n"
    "  Replays each level's stored solution (every level with both a prefab and a solution, or just N)\n"
    "  and prints win or loss, stars and time; exits non-zero when any level fails.\n"
    "  --jitter CM --runs R  moves every drop point by up to CM centimetres in x and y, R times per\n"
    "                        level; a level passes when at least 90% of its runs win.\n"
    "  --screenshot FILE     saves the placing view as the level comes into play (one level only).\n"
    "  --placed FILE         saves the placing view once every piece is down, with every tip shown\n"
    "                        over the pieces, just before the car goes (one level only).\n"
    "  --passes P            checks the levels P times over in one process (a memory soak).\n"
    "  --tips                also replays the solution once per tray piece with that piece dropped\n"
    "                        exactly at its tip: a level passes when every tip is accepted and wins.\n"
    "  --verbose             shows the game's log.\n"
    "usage: ondrel-levels author --level N [--content DIR]\n"
    "  The authoring step of level N's prefab: runs Initialize on every hinged board (Rotate,\n"
    "  RotateLink) in it and writes what that added or set (layers, colliders, bodies, joints,\n"
    "  motors, water physics, floating objects) into the prefab file. Run it after changing a\n"
    "  board or its anchors; running it again rebuilds the same joints.\n"
    "usage: ondrel-levels session [--to N] [--content DIR] [--verbose]\n"
    "  Plays the levels as a player goes through them, in one running game: each level's stored\n"
    "  solution from the first level (with the tutorial) to level index N (the last by default),\n"
    "  won, restarted and won again, then Next; after the last level a Restart, a Reset while the\n"
    "  car drives, two quick Resets, Back and Start again. Checks the star counter, the car's pose\n"
    "  and the saved record after each step and exits non-zero when any check fails.\n";

// One set of options for all three commands. level holds the value of --level or of session's
// --to; when it is absent, check takes every level and session plays to the last one, while author
// refuses to run.
struct Options {
    std::optional<int> level;
    fs::path content = ONDREL_DEFAULT_CONTENT_ROOT;
    double jitterCm = 0.0;
    int runs = 1;
    int passes = 1;
    unsigned seed = 1;
    std::string screenshot;
    std::string placed;
    bool verbose = false;
    bool tips = false;
};

// stoi stops at the first character it cannot use, so the count of characters used must match the
// length: "12x" reads as 12 with 2 of 3 used and is refused. Text without a number, or with one
// too large for an int, throws and ends as false. out may have been changed even when the result
// is false.
bool ParseInt(const std::string& text, int& out) {
    try {
        size_t used = 0;
        out = std::stoi(text, &used);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

// Returns nothing and fills error at the first argument it cannot accept. The command is checked
// first because it decides which options are allowed. Options without a value are dealt with at
// the top of the loop; any other takes the argument after it as its value.
std::optional<Options> Parse(int argc, char** argv, std::string& error) {
    const std::string command = argc < 2 ? "" : argv[1];
    if (command != "check" && command != "author" && command != "session") {
        error = argc < 2 ? "no command given" : "unknown command '" + command + "'";
        return std::nullopt;
    }
    Options o;
    for (int i = 2; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--verbose") {
            o.verbose = true;
            continue;
        }
        if (flag == "--tips" && command == "check") {
            o.tips = true;
            continue;
        }
        if (i + 1 >= argc) {
            error = flag + " needs a value";
            return std::nullopt;
        }
        const std::string value = argv[++i];
        int n = 0;
        if (flag == "--level" || (flag == "--to" && command == "session")) {
            if (!ParseInt(value, n) || n < 0 || n > Ondrel::Game::Game::LastLevel) {
                error = flag + " takes a level index 0 to " + std::to_string(Ondrel::Game::Game::LastLevel) +
                        ", not '" + value + "'";
                return std::nullopt;
            }
            o.level = n;
        } else if (flag == "--content") {
            o.content = value;
        } else if (command == "author" || command == "session") {
            // Every option tested after this branch belongs to check alone, so one that author or
            // session should accept has to be handled above it.
            error = command + (command == "author" ? " takes --level" : " takes --to") + " and --content, not '" +
                    flag + "'";
            return std::nullopt;
        } else if (flag == "--jitter") {
            try {
                o.jitterCm = std::stod(value);
            } catch (...) {
                // Text that is not a number becomes a negative value, so the test below rejects it
                // with the same message.
                o.jitterCm = -1;
            }
            // "nan" and "inf" read as numbers, and would mean no jitter or an endless one.
            if (!std::isfinite(o.jitterCm) || o.jitterCm < 0) {
                error = "--jitter takes a finite number of centimetres, not '" + value + "'";
                return std::nullopt;
            }
        } else if (flag == "--runs") {
            if (!ParseInt(value, n) || n < 1) {
                error = "--runs takes a positive count, not '" + value + "'";
                return std::nullopt;
            }
            o.runs = n;
        } else if (flag == "--passes") {
            if (!ParseInt(value, n) || n < 1) {
                error = "--passes takes a positive count, not '" + value + "'";
                return std::nullopt;
            }
            o.passes = n;
        } else if (flag == "--seed") {
            if (!ParseInt(value, n) || n < 0) {
                error = "--seed takes a non-negative number, not '" + value + "'";
                return std::nullopt;
            }
            // ParseInt yields an int and negatives are refused above, so the cast cannot wrap; the
            // largest seed is that of an int.
            o.seed = static_cast<unsigned>(n);
        } else if (flag == "--screenshot") {
            o.screenshot = value;
        } else if (flag == "--placed") {
            o.placed = value;
        } else {
            error = "unknown option '" + flag + "'";
            return std::nullopt;
        }
    }
    // Checked after the loop because the options may come in any order.
    if (command == "author" && !o.level) {
        error = "author needs --level";
        return std::nullopt;
    }
    // Each takes a single file name, and without --level the same name would be passed to the
    // replay of every level.
    if ((!o.screenshot.empty() || !o.placed.empty()) && !o.level) {
        error = "--screenshot and --placed need --level";
        return std::nullopt;
    }
    return o;
}

fs::path Under(const fs::path& root, const std::string& key) { return root / key; }

// Needs o.level to be set, which Parse ensures for this command. An exception from the authoring
// step is printed with the level and gives exit code 1. An empty list of lines is reported as
// nothing written.
int Author(const Options& o) {
    const std::string key = Ondrel::Game::Game::LevelKey(*o.level);
    std::vector<std::string> lines;
    try {
        lines = Ondrel::Tools::LevelAuthoring(o.content).Author(key);
    } catch (const std::exception& e) {
        std::cerr << "ondrel-levels: level " << *o.level << ": " << e.what() << "\n";
        return 1;
    }
    for (const std::string& line : lines) std::cout << "level " << *o.level << ": " << line << "\n";
    if (lines.empty())
        std::cout << "level " << *o.level << ": no hinged boards, nothing written" << std::endl;
    else
        std::cout << "level " << *o.level << ": wrote " << key << std::endl;
    return 0;
}

// A problem comes before everything else, since the other fields then describe no finished run.
// Otherwise the text gives the ending, the stars as in "win, 2/3 stars", and the time; a run that
// did not end is called timed out, whatever won says.
std::string Describe(const ReplayResult& r) {
    if (!r.problem.empty()) return "error, " + r.problem;
    std::string text = r.ended ? (r.won ? "win" : "loss") : "no end (timed out)";
    return text + ", " + std::to_string(r.stars) + "/" + std::to_string(r.starTotal) + " stars, " +
           Ondrel::Game::Game::ConvertSecondsToTimeFormat(r.seconds);
}

}  // namespace

// For the commands handled here the exit code is 0 when everything passed, 1 when a level failed
// or the level asked for lacks a file, and 2 when the command line or the content directory cannot
// be used.
int main(int argc, char** argv) {
    // Every command plays on throwaway player records (analyse's workers too, forked from here).
    Ondrel::Tools::UseScratchStorage();
    // These three commands get the raw arguments before Parse sees them, as Parse would refuse
    // them as unknown.
    if (argc >= 2 &&
        (std::string(argv[1]) == "analyse" || std::string(argv[1]) == "solve" || std::string(argv[1]) == "stars"))
        return Ondrel::Tools::AnalyseCommand(argc, argv, ONDREL_DEFAULT_CONTENT_ROOT);
    std::string error;
    const std::optional<Options> options = Parse(argc, argv, error);
    if (!options) {
        std::cerr << "ondrel-levels: " << error << "\n" << Usage << Ondrel::Tools::AnalyseUsage;
        return 2;
    }
    const Options& o = *options;
    std::error_code ec;
    // The overload with an error code returns false instead of throwing when the path cannot be
    // examined, so that case gets the same message.
    if (!fs::is_directory(o.content, ec)) {
        std::cerr << "ondrel-levels: the content directory '" << o.content.string() << "' does not exist\n";
        return 2;
    }
    // Parse has succeeded by now, so argv[1] exists and is check, author or session; what follows
    // the two branches is check.
    if (std::string(argv[1]) == "author") return Author(o);
    if (std::string(argv[1]) == "session")
        return Ondrel::Tools::LevelSession(o.content, o.verbose)
            .Run(std::cout, o.level.value_or(Ondrel::Game::Game::LastLevel));

    std::vector<int> levels;
    for (int n = 0; n <= Ondrel::Game::Game::LastLevel; ++n) {
        if (o.level && *o.level != n) continue;
        // A level needs both files to be replayed. With one missing, a level asked for by number
        // ends the run with an error, while in a run over all levels it is only mentioned as
        // skipped. An index with neither file is passed over without a word.
        const bool prefab = fs::exists(Under(o.content, Ondrel::Game::Game::LevelKey(n)));
        const bool solution = fs::exists(Under(o.content, Solution::Key(n)));
        if (prefab && solution) {
            levels.push_back(n);
        } else if (o.level) {
            std::cerr << "ondrel-levels: level " << n << " has no "
                      << (prefab ? "solution " + Solution::Key(n) : "prefab " + Ondrel::Game::Game::LevelKey(n))
                      << "\n";
            return 1;
        } else if (prefab != solution) {
            std::cout << "level " << n << ": skipped, it has a "
                      << (prefab ? "prefab but no solution" : "solution but no prefab") << "\n";
        }
    }

    const LevelReplay replay(o.content, o.verbose);
    // One generator serves all levels and runs in turn. The same command with the same seed draws
    // the same offsets, but a level checked alone can get others than in a full run, where the
    // levels before it have already drawn.
    std::mt19937 random(o.seed);
    // Centimetres become metres: 5 gives offsets from -0.05 to 0.05. The axes are drawn
    // separately, so the drops spread over a square, and a corner lies about 7 cm away.
    std::uniform_real_distribution<float> offset(-static_cast<float>(o.jitterCm) / 100.0f,
                                                 static_cast<float>(o.jitterCm) / 100.0f);
    int passed = 0, failed = 0;
    std::vector<int> order;
    // Whole passes follow one another: levels 0 and 1 in two passes run as 0, 1, 0, 1. Each entry
    // is loaded and counted anew.
    for (int pass = 0; pass < o.passes; ++pass) order.insert(order.end(), levels.begin(), levels.end());
    for (int n : order) {
        Solution solution;
        try {
            solution = Solution::Load(Under(o.content, Solution::Key(n)));
            // Catches a solution stored under another level's key. It is thrown inside the try, so
            // it is reported and counted like a file that cannot be read, and the next level
            // follows.
            if (solution.level != n)
                throw std::runtime_error(Solution::Key(n) + ": /level: says " + std::to_string(solution.level) +
                                         ", the file is for level " + std::to_string(n));
        } catch (const std::exception& e) {
            std::cout << "level " << n << ": error, " << e.what() << std::endl;
            ++failed;
            continue;
        }
        const bool jitter = o.jitterCm > 0.0;
        // Without jitter the level is replayed once, whatever --runs says.
        const int runs = jitter ? o.runs : 1;
        int wins = 0;
        for (int run = 0; run < runs; ++run) {
            std::vector<glm::vec2> offsets;
            if (jitter)
                for (size_t i = 0; i < solution.drops.size(); ++i) offsets.emplace_back(offset(random), offset(random));
            ReplayResult r;
            try {
                r = replay.Run(solution, offsets, o.screenshot, o.placed);
            } catch (const std::exception& e) {
                // The exception becomes the run's problem, so it counts as not won and the
                // remaining runs still take place.
                r.problem = e.what();
            }
            // The star minimum matters only without jitter. Jittered runs print their stars, but a
            // win is enough for them to count.
            const bool ok = r.problem.empty() && r.won && r.stars >= solution.expectStars;
            if (jitter) {
                if (r.problem.empty() && r.won) ++wins;
                std::cout << "  level " << n << " run " << (run + 1) << ": " << Describe(r) << std::endl;
            } else {
                std::cout << "level " << n << ": " << Describe(r) << std::endl;
                if (ok)
                    ++wins;
                else if (r.problem.empty() && r.won)
                    std::cout << "  expected at least " << solution.expectStars << " stars" << std::endl;
            }
        }
        bool tipsWin = true;
        if (o.tips && wins == runs) {
            // Each tip in turn in place of its drop, the rest as stored: a paid tip must show a
            // place the piece is accepted at and that wins with the rest of the solution.
            std::vector<glm::vec2> tips;
            Ondrel::Tools::ReplayHooks hooks;
            // Collects the tips in the board's order. A missing tip is stored as NaN rather than
            // left out, so that index i still means the same piece as drop i. The hook holds a
            // reference to tips, which must outlive the replay.
            hooks.onReady = [&tips](Ondrel::Game::GameLevel& board) {
                for (const auto& tip : board.tips)
                    tips.push_back(tip ? glm::vec2(tip->transform()->position()) : glm::vec2(std::nanf("")));
            };
            try {
                // This replay is made for its hook and its result is dropped. If it throws before
                // the hook has run, tips stays empty and each drop below is reported as having no
                // tip.
                replay.Run(solution, {}, {}, {}, hooks);
            } catch (const std::exception&) {
            }
            for (size_t i = 0; i < solution.drops.size(); ++i) {
                ReplayResult r;
                if (i >= tips.size() || std::isnan(tips[i].x)) {
                    r.problem = "no tip";
                } else {
                    std::vector<glm::vec2> offsets(solution.drops.size(), glm::vec2(0.0f));
                    // The offset that leads from the stored drop to the tip: from (1.0, 2.0) to
                    // (1.5, 1.75) it is (0.5, -0.25). The other offsets stay zero.
                    offsets[i] = tips[i] - solution.drops[i];
                    try {
                        r = replay.Run(solution, offsets);
                    } catch (const std::exception& e) {
                        r.problem = e.what();
                    }
                }
                const bool won = r.problem.empty() && r.won;
                // The loop does not stop at a failed tip, so the output shows the result for each
                // of them.
                tipsWin = tipsWin && won;
                std::cout << "  level " << n << " tip " << i;
                if (i < tips.size()) std::cout << " at (" << tips[i].x << ", " << tips[i].y << ")";
                std::cout << ": " << Describe(r) << std::endl;
            }
        }
        // Whole-number form of the 90% rule: 9 of 10 runs pass (90 against 90), and of 21 runs 19
        // are needed (190 against 189). Without jitter the single run must have won with enough
        // stars. A failed tip fails the level in both cases.
        const bool pass = (jitter ? wins * 10 >= runs * 9 : wins == 1) && tipsWin;
        if (jitter)
            std::cout << "level " << n << ": " << wins << "/" << runs << " runs won within " << o.jitterCm << " cm, "
                      << (pass ? "pass" : "FAIL") << std::endl;
        (pass ? passed : failed) += 1;
    }
    // Counts are per level and pass, so 10 levels in 3 passes add up to 30. Skipped levels are in
    // neither number.
    std::cout << passed << " passed, " << failed << " failed" << std::endl;
    return failed == 0 ? 0 : 1;
}
