#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/EngineContext.h"

namespace Engine {
class InputSystem;
class RectTransform;
class Scene;
}  // namespace Engine

namespace Ondrel::Game {
class GameLevel;
}

namespace Ondrel::Tools {

// Steps of the game scene's tutorial.
constexpr int32_t TutorialSteps = 4;

// Everything the game keeps beyond one scene, set up from nothing for one run and put away after
// it, so that no run sees what an earlier one left behind: content types, project settings, a new
// player record in a temporary data directory, recording stand-ins for the outside services with
// ads off.
class FreshEngine {
public:
    // `screen` in pixels and `dpi`: the phone the run stands for.
    FreshEngine(const std::filesystem::path& contentRoot, bool verbose, glm::ivec2 screen = {1920, 1080},
                float dpi = 96.0f);
    ~FreshEngine();
    FreshEngine(const FreshEngine&) = delete;
    FreshEngine& operator=(const FreshEngine&) = delete;

    const std::filesystem::path& dataDir() const { return _dataDir; }

private:
    // Each run starts its clock, screen and settings from scratch, so replays repeat exactly.
    Engine::EngineContext _context;
    Engine::EngineContext::Installed _contextInstalled{_context};
    std::filesystem::path _dataDir;
};

// Drives the scene a frame at a time, like a phone would. Frames are 1/60 s.
class Player {
public:
    static constexpr float Frame = 1.0f / 60.0f;

    explicit Player(Engine::Scene& scene) : _scene(scene) {}

    // No executor is installed, so loads run inline: a load takes the same frames on a fast
    // machine and a slow one and every replay of a solution plays out alike.
    void Frames(int n);
    void Seconds(double s) { Frames(static_cast<int>(s / Frame + 0.5)); }

    // Frames until `done` holds, for at most `gameSeconds`.
    template <typename F>
    bool FramesUntil(F done, double gameSeconds = 20.0) {
        const int limit = static_cast<int>(gameSeconds / Frame + 0.5);
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }

    // Lets loads still in flight finish so that none outlives the scene.
    void SettleLoads();

    Engine::InputSystem& Input();
    Engine::Scene& scene() { return _scene; }

    double lastTickSeconds = 0.0;

private:
    Engine::Scene& _scene;
};

glm::vec2 Center(const Engine::RectTransform& rt);

// A player on a new record follows the tutorial: while its mask is up, they tap what the cut-out
// frames (the tip button, the view button), as many steps as come up. A cut-out over `next`, the
// point they mean to press anyway, is followed by that press itself.
void FollowGuide(Player& player, std::optional<glm::vec2> next = std::nullopt);

// Presses the board's tray icon `i`, drags the new piece to `world` and lets go there, the finger
// off by `fingerErrorMm` millimetres of the screen; empty when the piece was placed, otherwise
// what went wrong.
std::string Drop(Player& player, Game::GameLevel& board, size_t i, glm::vec2 world,
                 glm::vec2 fingerErrorMm = glm::vec2(0.0f));

}  // namespace Ondrel::Tools
