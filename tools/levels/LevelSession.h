#pragma once
#include <filesystem>
#include <ostream>

namespace Ondrel::Tools {

// Plays the levels the way a player goes through them, in one running game: start, each level's
// stored solution, the win, Restart and the win again, Next, on to the last level; then a Restart,
// a Reset while the car drives, two Resets on consecutive frames, Back and Start again. After each
// step it checks what a player would see go wrong between attempts: the star counter, the car's
// pose (upright, at its start, at rest), the saved player record, errors in the log, popups
// nobody asked for. Prints one line per failed check and per step, then "N passed, M failed".
class LevelSession {
public:
    explicit LevelSession(std::filesystem::path contentRoot, bool verbose = false)
        : _contentRoot(std::move(contentRoot)), _verbose(verbose) {}

    // Plays levels 0 to `lastLevel`; the exit code: 0 when every check passed.
    int Run(std::ostream& out, int lastLevel) const;

private:
    std::filesystem::path _contentRoot;
    bool _verbose = false;
};

}  // namespace Ondrel::Tools
