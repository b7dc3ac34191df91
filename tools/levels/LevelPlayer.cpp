/*
 * Builds a clean engine for one run and plays the game through its pointer input. FreshEngine
 * resets the shared state and points saves at a temporary directory, then undoes both when it is
 * destroyed. Player advances the scene in fixed frames, and waiting is done by counting those
 * frames instead of real time. FollowGuide and Drop are built on it: they press, move and release
 * pointer 0 with frames in between, so the scene ticks between the events.
 */
#include "tools/levels/LevelPlayer.h"

#include <stdlib.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>

#include "engine/assets/AssetCache.h"
#include "engine/assets/AssetKeys.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ProjectSettings.h"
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
#include "engine/render/Camera.h"
#include "engine/save/SaveStore.h"
#include "engine/ui/MaskHollow.h"
#include "engine/ui/RectTransform.h"
#include "game/ContentTypes.h"
#include "game/FloatObjectIcon.h"
#include "game/Game.h"
#include "game/GameLevel.h"
#include "game/Guide.h"
#include "platform/ServiceSettings.h"
#include "platform/Services.h"
#include "widgets/popup/PopupManager.h"
#include "widgets/toast/Toast.h"

namespace Ondrel::Tools {

using namespace Engine;
using Ondrel::Game::FloatObjectIcon;
using Ondrel::Game::Game;
using Ondrel::Game::GameLevel;

FreshEngine::FreshEngine(const std::filesystem::path& contentRoot, bool verbose, glm::ivec2 screen, float dpi) {
    // mkdtemp replaces the six X's in place, so the pattern must be a writable string; afterwards
    // it holds the name of the new directory, which belongs to this run alone.
    std::string pattern = (std::filesystem::temp_directory_path() / "ondrel-levels-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary data directory");
    _dataDir = pattern;
    Log::SetConsole(verbose);
    Application::SetHeadless(true);
    // The save directory is switched before the save manager and the singletons are reset, so
    // whatever opens the record from here on finds the new, empty one.
    SaveStore::SetDataDirectory(_dataDir);
    SaveManager::Reset();
    FrameworkSingletonBase::ResetAll();
    Widgets::Popup::PopupManager::Reset();
    SignalBus::Clear();
    ComponentCache::Clear();
    Invoker::Clear();
    Assets::UnloadAll();
    // ProjectSettings::Load takes no path, so the content root has to be in place first. Making it
    // absolute keeps it valid if the working directory changes.
    AssetKeys::SetContentRoot(std::filesystem::absolute(contentRoot));
    Ondrel::Game::ContentTypes::RegisterAll();
    ProjectSettings::Reset();
    ProjectSettings::Load();
    AudioManager::Start(std::make_unique<NullAudioBackend>());
    Platform::Services::Reset();
    Platform::Services::UseLocal(Platform::ServiceSettings{}, _dataDir);  // ads off
    Screen::SetMetrics(screen.x, screen.y, dpi, SafeInsets{});
}

// Members are destroyed after this body, so the whole teardown still runs with this run's engine
// context installed. The save store is closed before its directory is deleted.
FreshEngine::~FreshEngine() {
    Widgets::Popup::PopupManager::Reset();
    Assets::UnloadAll();
    SignalBus::Clear();
    ComponentCache::Clear();
    AudioManager::Shutdown();
    FrameworkSingletonBase::ResetAll();
    Platform::Services::Reset();
    Invoker::Clear();
    SaveManager::Reset();
    SaveStore::CloseDefault();
    ProjectSettings::Reset();
    // With an error code remove_all reports a failure instead of throwing, which in a destructor
    // would end the program; the worst outcome is a directory left behind.
    std::error_code ec;
    std::filesystem::remove_all(_dataDir, ec);
}

// The scene is told 1/60 s whatever the tick really took; the wall time goes to lastTickSeconds
// only. That field keeps just the last tick, so a caller timing every frame must ask for one frame
// at a time.
void Player::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        const auto start = std::chrono::steady_clock::now();
        _scene.Tick(Frame);
        lastTickSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
}

// Checks the car, the toast, every level up to and including LastLevel, and four popups. No frame
// runs when none of them is in flight, and after 10 game seconds (600 frames) it gives up without
// telling the caller. A newly loaded asset that could outlive the scene needs its key here.
void Player::SettleLoads() {
    std::vector<std::string> keys{Game::CarKey(0), Widgets::Toast::Toast::TemplatePath};
    for (int level = 0; level <= Game::LastLevel; ++level) keys.push_back(Game::LevelKey(level));
    for (const char* popup : {"WinPopup", "FailPopup", "SettingPopup", "LevelSectionPopup"})
        keys.push_back(fmt::format(fmt::runtime(Widgets::Popup::PopupManager::KeyPattern), popup));
    FramesUntil(
        [&] {
            for (const auto& key : keys)
                if (AssetCache::Instance().IsInFlight(key)) return false;
            return true;
        },
        10.0);
}

InputSystem& Player::Input() { return _scene.System<InputSystem>(); }

// The rectangle is x, y, width, height: (100, 40, 60, 20) has its centre at (130, 50).
glm::vec2 Center(const RectTransform& rt) {
    const glm::vec4 r = rt.screenRect();
    return {r.x + r.z * 0.5f, r.y + r.w * 0.5f};
}

// Guide, mask and cut-out are looked up anew each round, since a tap can move the tutorial on.
// Eight rounds bound the loop if the mask never goes away.
void FollowGuide(Player& player, std::optional<glm::vec2> next) {
    for (int step = 0; step < 8; ++step) {
        Ondrel::Game::Guide* guide = Ondrel::Game::Guide::Instance();
        GameObject* mask = guide ? guide->mask.Get() : nullptr;
        if (!mask || !mask->activeInHierarchy()) return;
        // With several cut-outs under the mask, the last one that has a rectangle is the one
        // tapped.
        RectTransform* framed = nullptr;
        for (MaskHollow* hollow : mask->GetComponentsInChildren<MaskHollow>())
            if (auto* rt = hollow->GetComponent<RectTransform>()) framed = rt;
        if (!framed || (next && RectTransform::Contains(framed->screenRect(), *next))) return;
        const glm::vec2 at = Center(*framed);
        player.Input().PointerDown(0, at);
        player.Frames(2);
        player.Input().PointerUp(0, at);
        player.Frames(2);
        // The view button the guide asks for turns the camera to the 3D view: the player turns it
        // back to place the pieces in the side view.
        if (Camera* camera = Camera::main(); camera && !camera->orthographic) {
            player.Input().PointerDown(0, at);
            player.Frames(2);
            player.Input().PointerUp(0, at);
            player.Frames(2);
        }
    }
}

// The returned text is also read by code: LevelReplay::Run looks for " was refused " in it to
// decide on another try, so that wording must stay in the refusal message and out of the others.
std::string Drop(Player& player, GameLevel& board, size_t i, glm::vec2 world, glm::vec2 fingerErrorMm) {
    FloatObjectIcon* icon = i < board.icons.size() ? board.icons[i].Get() : nullptr;
    if (!icon) return "the tray has no icon " + std::to_string(i);
    if (!player.FramesUntil([&] { return icon->gameObject()->activeInHierarchy(); }, 5.0))
        return "tray icon " + std::to_string(i) + " never showed";
    auto* rt = icon->GetComponent<RectTransform>();
    Camera* camera = Camera::main();
    if (!rt || !camera) return "no tray icon rectangle or no main camera";
    const glm::vec2 from = Center(*rt);
    FollowGuide(player, from);
    // Projected only after FollowGuide, whose taps can turn the camera; a point worked out earlier
    // could belong to another view.
    const glm::vec3 to3 = camera->WorldToScreenPoint(glm::vec3(world, 0.0f));
    // The player aims the piece, which rides above the finger: the finger goes that far below,
    // and off by the error asked for.
    const glm::vec2 to =
        glm::vec2(to3.x, to3.y - board.HoldAbovePixels()) + fingerErrorMm * Screen::PixelsPerMillimetre();
    InputSystem& input = player.Input();
    input.PointerDown(0, from);
    player.Frames(2);
    // The finger is lifted before giving up, so that pointer 0 is not left pressed.
    if (!board.draggingFloatObject()) {
        input.PointerUp(0, from);
        player.Frames(1);
        return "pressing tray icon " + std::to_string(i) + " made no piece";
    }
    constexpr int moveFrames = 12;
    // Twelve equal moves, one per frame, the last at the target itself: from x = 100 to x = 220
    // the finger passes 110, 120 and so on up to 220.
    for (int f = 1; f <= moveFrames; ++f) {
        input.PointerMove(0, from + (to - from) * (static_cast<float>(f) / moveFrames));
        player.Frames(1);
    }
    player.Frames(3);  // the piece settles under the finger and tests its spot
    input.PointerUp(0, to);
    player.Frames(2);
    // The newest entry tells how this drop went: a piece that was refused leaves a null there.
    const auto& dropped = board.dropFloatingObjects();
    if (dropped.empty() || !dropped.back())
        return "object " + std::to_string(i) + " was refused at (" + std::to_string(world.x) + ", " +
               std::to_string(world.y) + ")";
    return {};
}

}  // namespace Ondrel::Tools
