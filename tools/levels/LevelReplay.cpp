/*
 * Replays a solution on the real game scene and measures how it goes. Run sets up a fresh engine,
 * loads the scene, restarts the game on the wanted level and waits for a full tray. It then drops
 * the pieces in order, starts the car and ticks until the game reports an end or the time is up.
 * Handlers on the stars and the car fill in the result while frames run. Once the scene is loaded,
 * each return goes through `finish`, which settles loads and clears the scene while the locals
 * those handlers refer to still exist.
 */
#include "tools/levels/LevelReplay.h"

#include "tools/levels/LevelPlayer.h"

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

#include "engine/assets/AssetCache.h"
#include "engine/assets/AssetKeys.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ProjectSettings.h"
#include "engine/assets/SceneLoader.h"
#include "engine/audio/AudioManager.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Invoker.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/framework/ComponentCache.h"
#include "engine/framework/FrameworkSingleton.h"
#include "engine/framework/SaveManager.h"
#include "engine/framework/SignalBus.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/save/SaveStore.h"
#include "engine/ui/MaskHollow.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"
#include "game/Car.h"
#include "game/ContentTypes.h"
#include "game/FloatObject.h"
#include "game/FloatObjectIcon.h"
#include "game/Game.h"
#include "game/GameLevel.h"
#include "game/Guide.h"
#include "game/Star.h"
#include "platform/ServiceSettings.h"
#include "platform/Services.h"
#include "widgets/popup/PopupManager.h"
#include "widgets/toast/Toast.h"

namespace Ondrel::Tools {

using namespace Engine;
using Ondrel::Game::FloatObjectIcon;
using Ondrel::Game::Game;
using Ondrel::Game::GameLevel;

// Climbs from the collider to the root, and the nearest ancestor that is a car or a piece decides.
// If there is none, the name comes from the attached body, or from the collider's own object when
// it has no body.
std::string StarTaker(GameLevel& board, Collider* collider) {
    if (!collider) return "?";
    for (Transform* t = collider->transform(); t; t = t->parent()) {
        GameObject* go = t->gameObject();
        if (go->GetComponent<Ondrel::Game::Car>()) return "car";
        if (auto* piece = go->GetComponent<Ondrel::Game::FloatObject>()) {
            // Refused drops leave dead entries in the board's list.
            int placed = 0;
            for (const auto& dropped : board.dropFloatingObjects())
                if (dropped) {
                    // Numbers start at 1 and count live entries only: in a list of null, A, B the
                    // piece B is "piece 2".
                    ++placed;
                    if (dropped.Get() == piece) return "piece " + std::to_string(placed);
                }
            return go->name();
        }
    }
    Rigidbody* body = collider->attachedRigidbody();
    return body ? body->gameObject()->name() : collider->gameObject()->name();
}

ReplayResult LevelReplay::Run(const Solution& solution, const std::vector<glm::vec2>& offsets,
                              const std::string& screenshot, const std::string& placed,
                              const ReplayHooks& hooks) const {
    ReplayResult result;
    // Declaration order matters: locals go in reverse, so the scene is destroyed first, then the
    // window, and the engine state both rely on last.
    FreshEngine engine(_contentRoot, _verbose, screenSize, screenDpi);
    std::unique_ptr<Window> window;
    // A window is opened only when a picture is asked for; otherwise the run has none.
    if (!screenshot.empty() || !placed.empty()) {
        WindowOptions wo;
        wo.offscreen = true;
        wo.width = screenSize.x;
        wo.height = screenSize.y;
        window = Window::Open(wo);
    }
    Scene scene;
    Player player(scene);
    // Automatic rendering is switched off; pictures come from the explicit Render calls below.
    if (window) {
        RenderSystem& render = scene.System<RenderSystem>();
        render.SetUiSource([](Scene& s, UiDrawList& list) { BuildUiDrawList(s, list); });
        render.enabled = false;
    }
    // The record of a player who reached this level by playing the ones before it: the first
    // level teaches tutorial steps 0-2, the second step 3, and later levels have none pending.
    if (solution.level > 0) {
        // Level 1 stores step 3 and level 5 stores 4, which is past the last step. Level 0 writes
        // nothing and starts with the whole tutorial. The record must be written before the scene
        // is loaded.
        const int32_t step = solution.level == 1 ? 3 : TutorialSteps;
        SaveResult saved = SaveStore::Default().Save<int32_t>(Ondrel::Game::Guide::SAVE_KEY, step);
        if (!saved) throw std::runtime_error("cannot write the player record: " + saved.error);
    }
    SceneLoader::Load(SceneLoader::GameSceneKey, scene);

    // An empty problem means the replay went as far as it was meant to, not that it was won.
    auto finish = [&](std::string problem) {
        result.problem = std::move(problem);
        player.SettleLoads();
        scene.Clear();
        return result;
    };

    auto games = scene.FindObjectsOfType<Game>(true);
    if (games.size() != 1) return finish("the game scene has " + std::to_string(games.size()) + " game controllers");
    Game* game = games.front();
    if (!player.FramesUntil([&] { return game->car() != nullptr; })) return finish("the car never loaded");
    std::optional<bool> end;
    // Only the first game over counts; a later one cannot turn a loss into a win.
    game->car()->OnGameOver.Add([&end](bool won) {
        if (!end) end = won;
    });

    // Level and flag are set, and the log capture started, before GameRestart is emitted below, so
    // the restart picks up this level and its errors are caught.
    game->currentLevel = solution.level;
    game->fetchNextLevel = false;  // this run ends with this level
    // A level whose content does not load is reported with the content's own error, at once.
    LogCapture log;
    // Keeps only what follows the mark: "level 7 could not be loaded: bad key" becomes "the level
    // did not load: bad key". Errors about other levels do not match.
    auto loadError = [&]() -> std::optional<std::string> {
        const std::string mark = fmt::format("level {} could not be loaded: ", solution.level);
        for (const LogEntry& e : log.Entries())
            if (e.level == LogLevel::Error)
                if (const size_t at = e.text.find(mark); at != std::string::npos)
                    return "the level did not load: " + e.text.substr(at + mark.size());
        return std::nullopt;
    };
    SignalBus::Emit("GameRestart");
    // Ready means as many icons as the tray lists, and at least one. A load error also ends the
    // wait, which would otherwise last the full 20 game seconds.
    const bool ready = player.FramesUntil([&] {
        if (loadError()) return true;
        GameLevel* board = game->gameLevel();
        return board && !board->floatObjectIcons.empty() && board->icons.size() == board->floatObjectIcons.size();
    });
    // Has to come before the test of `ready`, which is true after a load error too.
    if (auto error = loadError()) return finish(*error);
    if (!ready) return finish("the level never came into play with a full tray");
    GameLevel* board = game->gameLevel();
    result.starTotal = static_cast<int>(board->gameObject()->GetComponentsInChildren<Ondrel::Game::Star>(true).size());
    // An orthographic size is half the view's height: size 5 on 1080 pixels gives 10 / 1080, about
    // 0.0093 metres per pixel. Without such a camera the field keeps its default.
    if (Camera* camera = Camera::main(); camera && camera->orthographic && Screen::height() > 0)
        result.metresPerPixel = camera->orthographicSize * 2.0f / static_cast<float>(Screen::height());
    // A partial run may leave pieces in the tray but not have more drops than icons; otherwise the
    // counts must match exactly.
    if (hooks.partial ? solution.drops.size() > board->icons.size() : solution.drops.size() != board->icons.size())
        return finish("the solution has " + std::to_string(solution.drops.size()) + " drops for " +
                      std::to_string(board->icons.size()) + " tray objects");
    const auto stars = board->gameObject()->GetComponentsInChildren<Ondrel::Game::Star>(true);
    result.starTakers.assign(stars.size(), {});
    // The list is sized first, so slot k belongs to star k and stays empty if nobody takes it. The
    // taker is named at the moment of the pickup, while its collider is at hand.
    for (size_t k = 0; k < stars.size(); ++k)
        stars[k]->OnGetStar.Add(
            [&result, board, star = stars[k], k] { result.starTakers[k] = StarTaker(*board, star->collector()); });
    if (hooks.onReady) hooks.onReady(*board);
    player.Frames(30);
    if (window && !screenshot.empty()) {
        scene.System<RenderSystem>().Render();
        window->Screenshot(screenshot);
    }

    for (size_t i = 0; i < solution.drops.size(); ++i) {
        // The offsets may be fewer than the drops; a drop without one goes exactly where the
        // solution says.
        const glm::vec2 at = solution.drops[i] + (i < offsets.size() ? offsets[i] : glm::vec2(0.0f));
        std::string problem = Drop(player, *board, i, at, fingerErrorMm);
        // Only a refusal is tried again, and only with a hook to choose the next spot; any other
        // problem ends the replay. The hook gets the refusals so far, starting at 1, and its point
        // is used as it is, without the offset. When it returns nothing, the refusal stands as the
        // problem.
        for (int refusals = 1; problem.find(" was refused ") != std::string::npos && hooks.onRefused; ++refusals) {
            const std::optional<glm::vec2> again = hooks.onRefused(i, refusals);
            if (!again) break;
            player.Seconds(0.5);  // the icon comes back to the tray
            problem = Drop(player, *board, i, *again, fingerErrorMm);
        }
        if (!problem.empty()) return finish(problem);
        player.Seconds(0.5);
    }
    player.Seconds(solution.motorDelaySeconds);
    FollowGuide(player);
    if (window && !placed.empty()) {
        // Drawing changes nothing in the level, so the replay goes on as without the picture.
        std::vector<std::pair<GameObject*, bool>> tips;
        for (const auto& tip : board->tips)
            if (tip) {
                tips.emplace_back(tip.Get(), tip->activeSelf());
                tip->SetActive(true);
            }
        scene.System<RenderSystem>().Render();
        window->Screenshot(placed);
        // Each tip goes back to the state it had, so one that was hidden is hidden again before
        // the drive.
        for (auto& [tip, active] : tips) tip->SetActive(active);
    }
    if (_verbose)
        for (const auto& piece : board->dropFloatingObjects())
            if (piece) {
                const glm::vec3 p = piece->transform()->position();
                Log::Info("ondrel-levels: {} at ({:.2f}, {:.2f}), {:.1f} degrees", piece->gameObject()->name(), p.x,
                          p.y, piece->transform()->eulerAngles().z);
            }
    // From here the car drives; no more pieces are dropped.
    game->OnClickCar(true);
    // A caller can take over here: returning true ends the run without a problem, but also with
    // ended, won, stars and seconds not filled in.
    if (atDriveStart && atDriveStart(scene)) return finish({});
    const int limit = static_cast<int>(solution.timeoutSeconds / Frame + 0.5);
    const PhysicsWorld& world = scene.System<PhysicsWorld>();
    // The physics counters already include the steps run while loading and dropping, so their
    // values now are subtracted afterwards to leave the drive alone.
    const double stepSecondsBefore = world.stepSeconds();
    const long stepsBefore = world.stepCount();
    // One frame per turn, so that each tick can be timed and the loop stops in the frame that
    // brings the end. A timeout of 30 s allows 1800 frames.
    for (int f = 0; f < limit && !end; ++f) {
        player.Frames(1);
        ++result.driveFrames;
        result.driveFrameSeconds += player.lastTickSeconds;
        // Strictly greater, so of equally slow frames the earliest is kept; the index counts from
        // 0 at the start of the drive.
        if (player.lastTickSeconds > result.worstDriveFrameSeconds) {
            result.worstDriveFrameSeconds = player.lastTickSeconds;
            result.worstDriveFrame = f;
        }
        // Every 15th frame is a quarter of a second of game time.
        if (_verbose && f % 15 == 0 && game->car()) {
            const glm::vec3 p = game->car()->transform()->position();
            Log::Info("ondrel-levels: car at ({:.2f}, {:.2f}) after {:.2f} s", p.x, p.y, f * Frame);
            for (const auto& piece : board->dropFloatingObjects())
                if (piece)
                    Log::Info("ondrel-levels:   {} at ({:.2f}, {:.2f})", piece->gameObject()->name(),
                              piece->transform()->position().x, piece->transform()->position().y);
            // The level's own loose bodies (bombs, boulders) that pieces and blasts move about.
            if (GameLevel* live = game->gameLevel())
                for (Rigidbody* body : live->gameObject()->GetComponentsInChildren<Rigidbody>())
                    if (!body->isKinematic() && !body->GetComponent<Ondrel::Game::FloatObject>())
                        Log::Info("ondrel-levels:   {} at ({:.2f}, {:.2f})", body->gameObject()->name(),
                                  body->transform()->position().x, body->transform()->position().y);
        }
    }
    result.driveSteps = static_cast<int>(world.stepCount() - stepsBefore);
    result.driveStepSeconds = world.stepSeconds() - stepSecondsBefore;
    // Running out of time leaves `end` empty: the result then says neither ended nor won, and its
    // problem is empty as well.
    result.ended = end.has_value();
    result.won = end.value_or(false);
    // The level is asked for again and checked, since the game may no longer have one after the
    // drive; the star count then keeps its default.
    if (GameLevel* live = game->gameLevel()) result.stars = live->StarAmount();
    result.seconds = game->gameTime();
    if (_verbose) Log::Info("ondrel-levels: the attempt timer reads {} s", result.seconds);
    return finish({});
}

}  // namespace Ondrel::Tools
