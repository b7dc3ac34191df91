#include "tools/levels/LevelSession.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "domain/Account.h"
#include "domain/AccountManager.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneLoader.h"
#include "engine/async/Executor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/framework/SignalBus.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/save/SaveStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/Car.h"
#include "game/Game.h"
#include "game/GameLevel.h"
#include "tools/levels/LevelPlayer.h"
#include "tools/levels/Solution.h"
#include "widgets/popup/Popup.h"
#include "widgets/popup/PopupManager.h"

namespace Ondrel::Tools {

using namespace Engine;
using Ondrel::Game::Car;
using Ondrel::Game::Game;
using Ondrel::Game::GameLevel;
using Ondrel::Game::GameState;

namespace {

// How far from its start a car may stand, and how fast it may still move, to count as put back.
constexpr float StartTolerance = 0.15f;
constexpr float RestSpeed = 0.05f;
// A car put back at its start may settle onto its wheels, never jump.
constexpr float MaxRise = 0.1f;
// Frames watched after a new copy comes into play, before anything is placed: the pace of the
// level checker, whose timing the stored solutions of levels with moving parts are made for.
constexpr int WatchFrames = 30;

class Session {
public:
    Session(Scene& scene, std::ostream& out, const std::filesystem::path& content)
        : _scene(scene), _out(out), _content(content), _player(scene) {}

    int Run(int lastLevel);

private:
    // One check: counted, and named on the output when it fails.
    void Check(bool ok, const std::string& what) {
        if (ok) {
            ++_passed;
            return;
        }
        ++_failed;
        _out << "  FAIL " << _step << ": " << what << std::endl;
    }

    void Step(std::string name) {
        EndStep();
        _step = std::move(name);
        _failedAtStart = _failed;
        _log.Clear();
    }
    void EndStep() {
        if (_step.empty()) return;
        // What the game logged as going wrong during the step is a fault a player would meet.
        for (const LogEntry& e : _log.Entries())
            if (e.level == LogLevel::Error || e.level == LogLevel::Exception) Check(false, "logged: " + e.text);
        _log.Clear();
        _out << _step << ": " << (_failed == _failedAtStart ? "ok" : "FAILED") << std::endl;
        _step.clear();
    }

    Game* game() const { return _game; }
    Car* car() const { return _game ? _game->car() : nullptr; }

    GameObject* Named(const std::string& name) const {
        GameObject* go = _scene.FindByName(name);
        return go && go->activeInHierarchy() ? go : nullptr;
    }
    Widgets::Popup::Popup* OpenPopup(const std::string& name) const {
        for (Widgets::Popup::Popup* popup : Widgets::Popup::PopupManager::OpenPopups())
            if (popup && popup->popupName == name) return popup;
        return nullptr;
    }

    // Presses and releases the middle of a UI element, as a finger would.
    bool Tap(GameObject* target) {
        auto* rt = target ? target->GetComponent<RectTransform>() : nullptr;
        if (!rt) return false;
        const glm::vec2 at = Center(*rt);
        _player.Input().PointerDown(0, at);
        _player.Frames(1);
        _player.Input().PointerUp(0, at);
        _player.Frames(1);
        return true;
    }
    bool TapNamed(const std::string& name) {
        const bool tapped = Tap(Named(name));
        Check(tapped, "no active \"" + name + "\" to tap");
        return tapped;
    }
    // Taps a button of an open popup once its fade-in let it take touches.
    bool TapInPopup(const std::string& popup, const std::string& button) {
        const bool open = _player.FramesUntil([&] { return OpenPopup(popup) != nullptr; }, 10.0);
        Check(open, popup + " never opened");
        if (!open) return false;
        _player.Seconds(0.6);
        Widgets::Popup::Popup* p = OpenPopup(popup);
        GameObject* target = nullptr;
        if (p)
            for (Transform* t : p->gameObject()->GetComponentsInChildren<Transform>())
                if (t->gameObject()->name() == button && t->gameObject()->activeInHierarchy()) target = t->gameObject();
        const bool tapped = Tap(target);
        Check(tapped, popup + " has no active \"" + button + "\"");
        return tapped;
    }

    bool BoardReady(int level) const {
        GameLevel* board = _game->gameLevel();
        return board && board->currentLevel == level && _game->gameState() == GameState::Running &&
               !board->floatObjectIcons.empty() && board->icons.size() == board->floatObjectIcons.size();
    }

    // The new copy of `level` comes into play with a full tray, then for half a second nothing on it
    // moves on its own: no star is counted and the car stays put on its wheels at its start.
    bool ExpectFreshAttempt(int level) {
        const bool ready = _player.FramesUntil([&] { return BoardReady(level); }, 20.0);
        Check(ready, fmt::format("level {} never came into play with a full tray", level + 1));
        if (!ready) return false;
        Check(_scene.FindObjectsOfType<GameLevel>(true).size() == 1,
              fmt::format("{} level copies in the scene", _scene.FindObjectsOfType<GameLevel>(true).size()));
        float rise = 0.0f;
        int stars = 0;
        std::string counter;
        for (int f = 0; f < WatchFrames; ++f) {
            _player.Frames(1);
            if (Car* c = car()) rise = std::max(rise, c->transform()->position().y - c->carStartPosition().y);
            if (GameLevel* board = _game->gameLevel()) stars = std::max(stars, board->StarAmount());
            if (_game->starCountText && _game->starCountText->text() != "0") counter = _game->starCountText->text();
        }
        Check(stars == 0, fmt::format("{} star(s) counted before anything was placed", stars));
        Check(counter.empty(), "the star counter read " + counter + " before anything was placed");
        Check(rise <= MaxRise, fmt::format("the car rose {:.2f} m above its start", rise));
        ExpectCarAtStart();
        Check(!OpenPopup("FailPopup") && !OpenPopup("WinPopup"), "a result popup is up on a fresh attempt");
        return true;
    }

    void ExpectCarAtStart() {
        Car* c = car();
        Check(c != nullptr, "no car");
        if (!c) return;
        const glm::vec3 p = c->transform()->position();
        const glm::vec3 start = c->carStartPosition();
        const glm::vec3 up = c->transform()->rotation() * glm::vec3(0.0f, 1.0f, 0.0f);
        Check(up.y > 0.95f, fmt::format("the car is not upright (up {:.2f}, {:.2f}, {:.2f})", up.x, up.y, up.z));
        Check(std::abs(p.x - start.x) < StartTolerance && std::abs(p.y - start.y) < StartTolerance,
              fmt::format("the car stands at ({:.2f}, {:.2f}), its start is ({:.2f}, {:.2f})", p.x, p.y, start.x,
                          start.y));
        if (Rigidbody* body = c->rigidbody()) {
            const float speed = glm::length(body->velocity());
            Check(speed < RestSpeed, fmt::format("the car still moves at {:.2f} m/s", speed));
            Check(!body->isKinematic(), "the car is still held");
        }
        Check(!c->motorRunning(), "the car's motor runs");
    }

    // The record on disk, as the next start of the game would read it.
    void ExpectSavedRecord(int level) {
        const Domain::Account& live = Domain::AccountManager::Instance().Account();
        LoadResult<Domain::Account> stored = SaveStore::Default().Load<Domain::Account>(Domain::AccountManager::SAVE);
        Check(static_cast<bool>(stored), "no player record in the save store");
        if (!stored) return;
        Check(stored->GetSaveLevel(level) == live.GetSaveLevel(level) && stored->completedLevel() >= level,
              fmt::format("the saved record has level {} with {} star(s), the game shows {}", level + 1,
                          stored->GetSaveLevel(level), live.GetSaveLevel(level)));
    }

    // Lays the pieces of a stored solution on the board in play; false when one was refused.
    bool Place(const Solution& solution) {
        GameLevel* board = _game->gameLevel();
        for (size_t i = 0; i < solution.drops.size() && board; ++i) {
            const std::string problem = Drop(_player, *board, i, solution.drops[i]);
            Check(problem.empty(), problem);
            if (!problem.empty()) return false;
            _player.Seconds(0.5);
        }
        _player.Seconds(solution.motorDelaySeconds);
        FollowGuide(_player);
        return board != nullptr;
    }

    // Starts the car and plays until the attempt ends; the car's report, if any.
    std::optional<bool> Drive(const Solution& solution) {
        std::optional<bool> end;
        Car* c = car();
        if (!c) return end;
        c->OnGameOver.Add(
            [&end](bool won) {
                if (!end) end = won;
            },
            this);
        _game->OnClickCar(true);
        const int limit = static_cast<int>(solution.timeoutSeconds / Player::Frame + 0.5);
        for (int f = 0; f < limit && _game->gameState() != GameState::Over; ++f) {
            _player.Frames(1);
            if (f % 30 == 0 && car()) {
                const glm::vec3 p = car()->transform()->position();
                Log::Info("ondrel-levels: car at ({:.2f}, {:.2f}) after {:.2f} s", p.x, p.y, f * Player::Frame);
            }
        }
        if (car()) car()->OnGameOver.RemoveOwner(this);
        return end;
    }

    std::optional<Solution> LoadSolution(int level) {
        try {
            return Solution::Load(_content / Solution::Key(level));
        } catch (const std::exception& e) {
            Check(false, e.what());
            return std::nullopt;
        }
    }

    // One level from its fresh copy to the win popup; up to two more tries after a loss.
    bool PlayToWin(int level, const Solution& solution) {
        for (int attempt = 1; attempt <= 3; ++attempt) {
            if (attempt > 1 && !TapInPopup("FailPopup", "RestartButton")) return false;
            if (!ExpectFreshAttempt(level) || !Place(solution)) return false;
            const std::optional<bool> end = Drive(solution);
            if (end.value_or(false)) {
                const int stars = _game->gameLevel() ? _game->gameLevel()->StarAmount() : 0;
                Check(_game->starCountText && _game->starCountText->text() == std::to_string(stars),
                      "the star counter does not show the attempt's stars");
                ExpectSavedRecord(level);
                Check(!Named("StopButton"), "STOP is still lit after the win");
                if (attempt > 1) _out << "  level " << level + 1 << " won at attempt " << attempt << std::endl;
                return true;
            }
            _out << "  level " << level + 1 << " attempt " << attempt << ": "
                 << (end ? "lost" : "no end within the solution's time") << std::endl;
            if (!end) {
                Check(false, fmt::format("level {} went on past the solution's time", level + 1));
                return false;
            }
        }
        Check(false, fmt::format("level {} was not won in three attempts", level + 1));
        return false;
    }

    Scene& _scene;
    std::ostream& _out;
    std::filesystem::path _content;
    Player _player;
    LogCapture _log;
    Game* _game = nullptr;
    std::string _step;
    int _passed = 0;
    int _failed = 0;
    int _failedAtStart = 0;
};

int Session::Run(int lastLevel) {
    // The first level's reads take 3 s, as on a phone under load: its content is read ahead as
    // the game starts, and the reads are held back once the car is in.
    FrameSlicedExecutor slow;
    std::optional<Executor::Installed> installed(slow);
    SceneLoader::Load(SceneLoader::GameSceneKey, _scene);
    Step("start-up");
    auto games = _scene.FindObjectsOfType<Game>(true);
    Check(games.size() == 1, fmt::format("the game scene has {} game controllers", games.size()));
    if (games.size() != 1) return 1;
    _game = games.front();
    const bool loaded = _player.FramesUntil([&] {
        if (car()) return true;
        slow.RunFor(0.0);  // one read a frame: the car's comes before the level's
        return false;
    });
    Check(loaded, "the car never loaded");
    if (!loaded) return 1;
    _player.Seconds(1.0);
    ExpectCarAtStart();

    Step("start, with the first level loading slowly");
    TapNamed("StartButton");
    {
        // The car waits at its start for the new copy, held, and nothing is reported for an
        // attempt that has not begun.
        bool held = true;
        for (int f = 0; f < 180; ++f) {
            _player.Frames(1);
            if (Car* c = car(); c && c->rigidbody() && !_game->gameLevel())
                held = held && c->rigidbody()->isKinematic();
        }
        Check(!_game->gameLevel(), "the level loaded at once");
        Check(held, "the car was let go before the new copy came");
        Check(!OpenPopup("FailPopup"), "the slow load was reported as a lost attempt");
        slow.RunAll();
        installed.reset();
    }
    for (int level = 0; level <= lastLevel; ++level) {
        Step(fmt::format("level {}", level + 1));
        std::optional<Solution> solution = LoadSolution(level);
        if (!solution || !PlayToWin(level, *solution)) break;
        // Won levels are played again at once: the restart builds the new copy while the old one
        // and the car at its goal are still there.
        Step(fmt::format("level {} again", level + 1));
        if (!TapInPopup("WinPopup", "RestartButton") || !PlayToWin(level, *solution)) break;
        if (level == lastLevel) break;
        if (!TapInPopup("WinPopup", "NextButton")) break;
    }
    const int last = lastLevel;
    std::optional<Solution> solution = LoadSolution(last);

    Step(fmt::format("restart of won level {}", last + 1));
    if (solution && TapInPopup("WinPopup", "RestartButton") && ExpectFreshAttempt(last) && Place(*solution)) {
        Step("reset while the car drives");
        _game->OnClickCar(true);
        _player.Seconds(1.0);
        TapNamed("ResetButton");
        ExpectFreshAttempt(last);
    }

    Step("two resets on consecutive frames");
    {
        // Frames pass while the first copy still loads, as they do on a phone.
        _game->OnClickReset();
        _scene.Tick(Player::Frame);
        _game->OnClickReset();
        ExpectFreshAttempt(last);
    }

    Step("back to the start screen");
    TapNamed("BackButton");
    _player.Seconds(1.0);
    Check(Named("StartButton") != nullptr, "the start screen is not up");
    Check(_scene.FindObjectsOfType<GameLevel>(true).empty(), "a level copy stayed in play");
    ExpectCarAtStart();

    Step("start again");
    TapNamed("StartButton");
    ExpectFreshAttempt(std::min(last + 1, static_cast<int>(Game::LastLevel)));
    EndStep();

    _player.SettleLoads();
    _out << _passed << " passed, " << _failed << " failed" << std::endl;
    return _failed == 0 ? 0 : 1;
}

}  // namespace

int LevelSession::Run(std::ostream& out, int lastLevel) const {
    FreshEngine engine(_contentRoot, _verbose);
    Scene scene;
    int code = 1;
    {
        Session session(scene, out, _contentRoot);
        code = session.Run(lastLevel);
    }
    scene.Clear();
    return code;
}

}  // namespace Ondrel::Tools
