#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "tools/levels/Solution.h"

namespace Engine {
class Collider;
class Scene;
}  // namespace Engine

namespace Ondrel::Game {
class GameLevel;
}

namespace Ondrel::Tools {

// How one replayed attempt ended.
struct ReplayResult {
    bool ended = false;  // the car reported the end of the attempt before the timeout
    bool won = false;
    int stars = 0;
    int starTotal = 0;
    float seconds = 0.0f;  // the game's own attempt timer
    // Wall time of the frames while the car drives (the game's code and physics, no drawing).
    int driveFrames = 0;
    double driveFrameSeconds = 0.0;
    double worstDriveFrameSeconds = 0.0;
    int worstDriveFrame = -1;  // which drive frame it was, from 0
    // The physics steps among them, apart (the physics world's own count and wall time).
    int driveSteps = 0;
    double driveStepSeconds = 0.0;
    // World metres per screen pixel of the side view the pieces were placed in.
    float metresPerPixel = 0.0f;
    // Why the attempt could not be played as stored (empty when it was).
    std::string problem;
    // Per star of the level, in the level's order: what took it ("car", "piece 2", or the name
    // of the level body), empty when it was not taken.
    std::vector<std::string> starTakers;
};

// Who took a star (or entered a trigger like one): "car", "piece N" by its place among the
// pieces placed, or the name of the level body.
std::string StarTaker(Ondrel::Game::GameLevel& board, Engine::Collider* collider);

// Ways to play an attempt other than the stored solution as it stands.
struct ReplayHooks {
    // Runs once the level is in play with its tray full, before the first drop.
    std::function<void(Ondrel::Game::GameLevel&)> onReady;
    // Asked for another point when drop i is refused for the given time (1, 2, ...); without
    // an answer the attempt ends as refused.
    std::function<std::optional<glm::vec2>(size_t i, int refusals)> onRefused;
    // The drops may leave the rest of the tray unused.
    bool partial = false;
};

// Plays one stored solution through the real game, headless, in an engine set up from nothing:
// content types, project settings, the game scene, a new player record in a temporary data
// directory and recording stand-ins for the outside services with ads off. Frames are 1/60 s.
class LevelReplay {
public:
    static constexpr float Frame = 1.0f / 60.0f;

    // `verbose` leaves the game's log on the console.
    explicit LevelReplay(std::filesystem::path contentRoot, bool verbose = false)
        : _contentRoot(std::move(contentRoot)), _verbose(verbose) {}

    // `offsets` (metres, one per drop, may be empty) move the drop points. With `screenshot` set,
    // the placing view as the level comes into play is saved there as a PNG; with `placed` set,
    // the placing view once every piece is down, with every tip shown, just before the car goes.
    ReplayResult Run(const Solution& solution, const std::vector<glm::vec2>& offsets = {},
                     const std::string& screenshot = {}, const std::string& placed = {},
                     const ReplayHooks& hooks = {}) const;

    // The screen the replay stands for: its size in pixels and density.
    glm::ivec2 screenSize{1920, 1080};
    float screenDpi = 96.0f;
    // Where the finger ends each drag, from the point that puts the piece on the drop point, in
    // millimetres of that screen (x right, y up): how far a player's aim may be off.
    glm::vec2 fingerErrorMm{0.0f};

    // Called once with the game's scene as the car starts (benchmarks measure the drive there);
    // returning true ends the replay at that point, with no result beyond it.
    std::function<bool(Engine::Scene&)> atDriveStart;

private:
    std::filesystem::path _contentRoot;
    bool _verbose = false;
};

}  // namespace Ondrel::Tools
