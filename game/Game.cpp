#include "game/Game.h"

#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "domain/AccountManager.h"
#include "domain/AdManager.h"
#include "domain/AnalyticsManager.h"
#include "engine/actions/Actions.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ContentError.h"
#include "engine/assets/Instantiate.h"
#include "engine/async/Async.h"
#include "engine/audio/AudioManager.h"
#include "engine/core/Application.h"
#include "engine/core/Assert.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/framework/ComponentCache.h"
#include "engine/framework/PlayerShortcut.h"
#include "engine/framework/SaveManager.h"
#include "engine/framework/SignalBus.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/save/SaveStore.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/TextLabel.h"
#include "game/CameraFraming.h"
#include "game/Car.h"
#include "game/GameLevel.h"
#include "game/Guide.h"
#include "game/ui/popups/LevelItem.h"
#include "game/ui/popups/WinResult.h"
#include "platform/AnalyticsNames.h"
#include "platform/Services.h"
#include "widgets/popup/PopupManager.h"
#include "widgets/toast/Toast.h"

namespace Ondrel::Game {

using namespace Engine;
using Domain::AccountManager;
using Domain::AdManager;
using Domain::AnalyticsManager;
using Platform::AnalyticsNames;
using Widgets::Popup::PopupManager;

const char* const Game::Signals[4] = {"SelectLevel", "GameNext", "GameRestart", "GameSelectLevel"};

namespace {

void SetActive(const ObjectRef<GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}

void SetText(const ObjectRef<TextLabel>& label, std::string text) {
    if (label) label->SetText(std::move(text));
}

}  // namespace

std::string Game::LevelKey(int32_t level) { return fmt::format(fmt::runtime(LevelPath), level); }

std::string Game::CarKey(int32_t car) { return fmt::format(fmt::runtime(CarPath), car); }

std::string Game::ConvertSecondsToTimeFormat(double totalSeconds) {
    // Negative, undefined or huge counts would overflow the conversion: the text stays in range.
    if (!(totalSeconds > 0.0)) totalSeconds = 0.0;
    totalSeconds = std::min(totalSeconds, MaxShownSeconds);
    const auto seconds = static_cast<int64_t>(totalSeconds);
    const int hundredths = static_cast<int>((totalSeconds - static_cast<double>(seconds)) * 100.0);
    return fmt::format("{0}:{1:02}", seconds, hundredths);
}

// ---- Creation, first activation, frames, pause, destruction ----

void Game::Awake() {
    QualitySettings::SetVSyncCount(0);
    Application::SetTargetFrameRate(60);
    AdManager::Start();
    AnalyticsManager::Start();
    Time::SetFixedDeltaTime(0.02f);
    Physics::SetDefaultMaxAngularSpeed(10.0f);
    Physics::SetDefaultMaxDepenetrationVelocity(30.0f);
    SetActive(startUI, true);
    SetActive(gameUI, false);
    PreLoadLevel(currentLevel).Forget();
    for (const char* signal : Signals)
        SignalBus::Subscribe(static_cast<const Object*>(this), signal,
                             [this](const SignalArgs& args) { OnReceiveSignal(args); });
}

void Game::Start() { StartAsync().Forget(); }

Task<> Game::StartAsync() {
    // The store said why in the log; the player only needs to know that progress is not kept.
    if (SaveStore::Default().mode() != SaveStore::Mode::ReadWrite) Toast(SaveNotKept);
    RaycastHit hit;
    const int ground = Layers::NameToLayer("Ground");
    const glm::vec3 from = carStartPosition + glm::vec3(0.0f, 10.0f, 0.0f);
    if (ground >= 0 &&
        Physics::Raycast(from, glm::vec3(0.0f, -1.0f, 0.0f), hit, 1000.0f, LayerMask::FromLayer(ground))) {
        carStartPosition.y = hit.point.y;
        Car* loaded = nullptr;
        try {
            Task<Car*> loading = LoadCar(0, carStartPosition);
            loaded = co_await loading;
        } catch (const std::exception& e) {
            // Without a car no attempt can end: keep the player on the start screen and say so.
            Log::Error("Game: the car {} could not be loaded: {}", CarKey(0), e.what());
            Toast(CarLoadFailed);
        }
        if (loaded) {
            _car = loaded;
            _carListener = _car->OnGameOver.Subscribe([this](bool win) { OnGameOver(win); });
            // The car starts on its wheels: with its origin on the bank it would stand inside it,
            // and every reset there would throw it clear of the bank.
            carStartPosition.y += _car->GroundClearance();
            _car->SetStartPosition(carStartPosition);
            PlayerShortcut::Set(_car->gameObject());
        }
    } else {
        Log::Warning("Game: no \"Ground\" below the car's start ({}, {}, {}); no car is loaded", carStartPosition.x,
                     carStartPosition.y, carStartPosition.z);
    }
    // The ambient volume (the car's engine) is the player's own setting, with its own slider and
    // saved with the others: nothing here ties it to the sound-effects volume.
}

void Game::Update() {
    if (_gameState != GameState::Running) return;
    // An advert on the screen is not the player's time: the paid tip costs the advert, not seconds.
    if (AdManager::Instance().IsShowingAd()) return;
    // Summed in double: in float, ten minutes of frames already read 599.90 s.
    _gameTime += static_cast<double>(Time::deltaTime());
    SetText(timeText, ConvertSecondsToTimeFormat(_gameTime));
}

void Game::OnApplicationPause(bool paused) {
    if (paused) SaveOnPause().Forget();
}

Task<> Game::SaveOnPause() {
    Task<> saving = SaveManager::Save(1);
    co_await saving;
}

void Game::OnDestroy() {
    for (const char* signal : Signals) SignalBus::Unsubscribe(static_cast<const Object*>(this), signal);
}

// ---- Controls ----

void Game::OnClickStart() {
    currentLevel = std::min(AccountManager::Instance().Account().completedLevel() + 1, LastLevel);
    ResetLevel().Forget();
}

void Game::OnClickTip() {
    if (_gameState == GameState::Over) return;
    if (_gameLevel) _gameLevel->ShowTip();
    if (Guide* guide = Guide::Instance()) guide->FinishCurrent();
}

void Game::OnClickTipWithAd() {
    if (_gameState == GameState::Over) return;
    const bool shown = AdManager::Instance().ShowRewarded([self = ObjectRef<Game>(this)](bool rewarded) {
        if (rewarded && self && self->_gameLevel) self->_gameLevel->ShowTip();
    });
    if (!shown) Toast(AdsUnavailable);
}

void Game::OnClickReset() {
    if (_gameState == GameState::Over) return;
    if (currentLevel >= 4) AdManager::Instance().ShowInterstitial();
    _gameState = GameState::Wait;
    ResetLevel().Forget();
}

void Game::OnClickCar(bool motorRunning) {
    if (_gameState == GameState::Over) return;
    if (_car) _car->SwitchMotor(motorRunning).Forget();
    if (!motorRunning) return;
    SetText(cameraText, "3D");
    if (camera3DActions) camera3DActions->Run().Forget();
    AdManager::Instance().ShowBanner();
}

void Game::OnClickSetting() { PopupManager::ShowPopup("SettingPopup"); }

void Game::OnClickLevelSection() { PopupManager::ShowPopup("LevelSectionPopup"); }

void Game::OnClickBack() {
    if (_gameState == GameState::Over) return;
    BackHome();
}

void Game::OnClickShowBanner() { AdManager::Instance().ShowBanner(); }

void Game::OnClickHideBanner() { AdManager::Instance().HideBanner(); }

void Game::OnClickView() {
    if (Guide* guide = Guide::Instance()) guide->FinishCurrent();
    // Between the side view and the 3D view that follows the car; the badge names the one shown.
    Camera* camera = Camera::main();
    if (!camera || _gameState == GameState::Over) return;
    if (camera->orthographic) {
        SetText(cameraText, "3D");
        if (camera3DActions) camera3DActions->Run().Forget();
    } else if (auto* framing = camera->GetComponent<CameraFraming>()) {
        SetText(cameraText, "2D");
        framing->ShowSideView();
    }
}

void Game::BackHome() {
    _gameState = GameState::Wait;
    ++_resetSerial;  // a level still loading for the attempt left behind is dropped when it arrives
    SetActive(startUI, true);
    SetActive(gameUI, false);
    // The start screen has a camera of its own, also after the driving view.
    if (Camera* camera = Camera::main())
        if (auto* framing = camera->GetComponent<CameraFraming>()) framing->RestoreStartView();
    DiscardLevel();
    if (_car) _carReset = _car->ResetCar();
    AdManager::Instance().HideBanner();
}

void Game::OnReceiveSignal(const SignalArgs& args) {
    if (args.name == "SelectLevel") {
        auto* item = ComponentCache::Get<UI::Popups::LevelItem>(args.invoker);
        if (!item) {
            Log::Error("Game: \"SelectLevel\" came from {} without a LevelItem; ignored",
                       args.invoker ? "\"" + args.invoker->name() + "\"" : std::string("no object"));
            return;
        }
        currentLevel = item->Level();
        ResetLevel().Forget();
    } else if (args.name == "GameNext") {
        AdManager::Instance().ShowInterstitial();
        currentLevel += 1;
        ResetLevel().Forget();
    } else if (args.name == "GameRestart") {
        ResetLevel().Forget();
    } else if (args.name == "GameSelectLevel") {
        BackHome();
    }
}

void Game::OnGetStar() {
    if (!starCountText || !_gameLevel) return;
    Transform* label = starCountText->transform();
    Tweens::Kill(label, false);
    starCountText->SetText(std::to_string(_gameLevel->StarAmount()));
    Tweens::Scale(label, 1.2f, 0.1f).OnComplete([ref = ObjectRef<Transform>(label)] {
        if (ref) Tweens::Scale(ref.Get(), 1.0f, 0.1f);
    });
}

bool Game::GuidePointsAtTray() const {
    // The hand only backs up the tutorial's first step, which points at the tray.
    const Guide* guide = Guide::Instance();
    return guide && guide->Step() == 0 && AccountManager::Instance().Account().guide;
}

void Game::Toast(const std::string& message) { Widgets::Toast::Toast::Show(message); }

// ---- Level and car loading ----

Task<> Game::PreLoadLevel(int32_t level, bool quietly) {
    const std::string key = LevelKey(level);
    int64_t size = 0;
    try {
        Task<int64_t> sizing = Assets::GetDownloadSizeAsync(key);
        size = co_await sizing;
    } catch (const std::exception& e) {
        if (!quietly) Log::Error("Game: no download size for {}: {}", key, e.what());
        co_return;
    }
    // Content that still has to be downloaded is left for the reset that needs it.
    if (size > 0) co_return;
    // The handle is dropped on purpose: a pre-fetched template stays loaded.
    Assets::LoadAssetAsync<GameObject>(key, std::function<void(const AssetLoad<GameObject>&)>{});
}

Task<> Game::ResetLevel() {
    if (_gameState == GameState::Running) co_return;
    if (camera2DActions) camera2DActions->Run().Forget();
    if (motorOffActions) motorOffActions->Run().Forget();
    SetActive(tipWithAd, currentLevel > 1);
    SetActive(tip, currentLevel < 2);
    _gameState = GameState::Running;
    _gameTime = 0.0;
    // The copy in play goes now, its template once the new copy is made: a level played again
    // is copied from the template in memory instead of being read and built anew.
    struct ReleaseAtEnd {
        AssetHandle handle;
        ~ReleaseAtEnd() {
            if (handle.IsValid()) Assets::Release(handle);
        }
    } previous{_levelHandle};
    _levelHandle = {};
    DiscardLevel();

    const uint64_t serial = ++_resetSerial;
    // The car is held from here until the new copy is in play: with the old copy gone it would
    // fall through where the level was, and report the fall as this attempt's loss.
    if (_car)
        _carReset = _car->ResetCar([self = ObjectRef<Game>(this), serial] {
            return self && self->_resetSerial == serial && !self->_gameLevel;
        });
    const int32_t level = currentLevel;
    LevelLoad load;
    try {
        Task<LevelLoad> loading = LoadLevel(level);
        load = co_await loading;
    } catch (const std::exception& e) {
        Log::Error("Game: level {} could not be loaded: {}", level, e.what());
        // A failed load leaves nothing to play: back to the start screen rather than a timer
        // running over an empty board. A newer reset, if one began meanwhile, goes on alone.
        if (serial == _resetSerial) {
            BackHome();
            Toast(LoadFailed);
        }
        co_return;
    }
    if (serial != _resetSerial) {
        // A newer reset (or the return home) began while this copy loaded: only the newest stays.
        Object::Destroy(load.level->gameObject());
        Assets::Release(load.handle);
        co_return;
    }

    GameLevel* board = load.level;
    _gameLevel = board;
    _levelHandle = load.handle;
    _levelListeners.push_back(board->OnCreateLastFloatObject.Subscribe(
        [this](bool last) { SetActive(handTip, !last && GuidePointsAtTray()); }));
    _levelListeners.push_back(board->OnGetStar.Subscribe([this] { OnGetStar(); }));
    board->itemsContent = itemsContent;
    board->currentLevel = currentLevel;
    if (min && max) {
        const glm::vec3 lo = min->position();
        const glm::vec3 hi = max->position();
        board->bounds = Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    if (Camera* camera = Camera::main())
        if (auto* framing = camera->GetComponent<CameraFraming>())
            framing->Frame(CameraFraming::LevelFrame(*board, carStartPosition));
    SetText(starCountText, std::to_string(board->StarAmount()));
    SetActive(handTip, GuidePointsAtTray());
    if (Scene* scene = gameObject() ? &gameObject()->scene() : Scene::Active())
        for (Collider* collider : scene->FindObjectsOfType<Collider>())
            if (!collider->contactMaterial()) collider->sharedMaterial = globalPhysicMaterial;
    SetText(levelNameText, "Level:" + std::to_string(currentLevel + 1));
    if (currentLevel == 1 && AccountManager::Instance().Account().guide)
        if (Guide* guide = Guide::Instance()) guide->ShowGuide(3, nullptr);
    AnalyticsManager::Instance().SendEvent(AnalyticsNames::LevelStart, AnalyticsNames::Level,
                                           std::to_string(currentLevel));
    AdManager::Instance().HideBanner();
    // The next level's template is read while this one loads rather than in the win's frame,
    // which already starts the win's sound, effects and save: the win then finds it loaded.
    if (fetchNextLevel && currentLevel <= LastLevel - 1) PreLoadLevel(currentLevel + 1, true).Forget();
}

Task<Game::LevelLoad> Game::LoadLevel(int32_t level) {
    Log::Info("加载关卡{0}", level);
    const std::string key = LevelKey(level);
    Task<AssetLoad<GameObject>> loading = Assets::LoadAssetAsync<GameObject>(key);
    AssetLoad<GameObject> load = co_await loading;
    GameObject* copy = nullptr;
    try {
        copy = Instantiate(load.asset);
    } catch (...) {
        Assets::Release(load.handle);
        throw;
    }
    auto* board = ComponentCache::Get<GameLevel>(copy);
    if (!board) {
        Object::DestroyImmediate(copy);
        Assets::Release(load.handle);
        throw ContentError(key, "/", "the root object has no GameLevel");
    }
    co_return LevelLoad{board, load.handle};
}

Task<Car*> Game::LoadCar(int32_t car, glm::vec3 postion) {
    const std::string key = CarKey(car);
    Task<AssetLoad<GameObject>> loading = Assets::LoadAssetAsync<GameObject>(key);
    AssetLoad<GameObject> load = co_await loading;
    // The car's handle is never released: the car lives as long as the scene.
    GameObject* copy = Instantiate(load.asset, postion, Transform::FromEuler(glm::vec3(0.0f, 90.0f, 0.0f)));
    auto* found = ComponentCache::Get<Car>(copy);
    if (!found) {
        Object::DestroyImmediate(copy);
        throw ContentError(key, "/", "the root object has no Car");
    }
    co_return found;
}

void Game::UnloadLevel() {
    if (_levelHandle.IsValid()) Assets::Release(_levelHandle);
    _levelHandle = {};
}

void Game::DiscardLevel() {
    if (!_gameLevel) return;
    _levelListeners.clear();
    // Out of the world at once: the destroy waits for the frame's end, and the steps before it
    // would let the old pieces collect the stars of a new copy built meanwhile.
    _gameLevel->gameObject()->SetActive(false);
    Object::Destroy(_gameLevel->gameObject());
    _gameLevel = nullptr;
    UnloadLevel();
}

// ---- End of an attempt ----

void Game::OnGameOver(bool win) { GameOverAsync(win).Forget(); }

Task<> Game::GameOverAsync(bool win) {
    if (_gameState != GameState::Running) co_return;
    if (carResetting()) co_return;
    _gameState = GameState::Over;
    // The car has stopped: STOP would stay lit behind the result popup.
    if (motorOffActions) motorOffActions->Run().Forget();
    if (win) {
        AnalyticsManager::Instance().SendEvent(AnalyticsNames::LevelEnd, AnalyticsNames::Level,
                                               std::to_string(currentLevel));
        PlaySound(winSound);
        if (fetchNextLevel && currentLevel <= LastLevel - 1) PreLoadLevel(currentLevel + 1).Forget();
        if (!_gameLevel) throw ONDREL_LOGIC_ERROR("a win was reported with no level board in play");
        AccountManager::Instance().Account().PassLevel(currentLevel, _gameLevel->StarAmount());
        // A win is kept at once: a game closed or killed before its next pause would lose it.
        // The wait for the disk runs beside the frames of the win's effects, and the result
        // popup, which tells the player the win counts, waits for it.
        AccountManager::Instance().SaveInBackground();
        for (auto& effect : winEffects)
            if (effect) effect->Play();
        co_await Async::Delay(WinPopupDelay);
        if (auto* accounts = AccountManager::TryGet()) accounts->FinishSave();
        const int32_t stars = _gameLevel ? _gameLevel->StarAmount() : 0;
        PopupManager::ShowPopup("WinPopup",
                                UI::Popups::WinResult::Make(static_cast<float>(_gameTime), stars, currentLevel));
    } else {
        PlaySound(loseSound);
        if (_car && _car->stuck())
            PopupManager::ShowPopup("FailPopup", std::string(CarStuck));
        else
            PopupManager::ShowPopup("FailPopup");
    }
    RequestReview();
}

void Game::RequestReview() {
    if (currentLevel < 0 || currentLevel >= 20 || !((ReviewLevels >> currentLevel) & 1u)) return;
    // Asked once: the marker, written with the first request, ends them for good.
    SaveStore& store = SaveStore::Default();
    if (store.Has(REVIEW)) return;
    Platform::Services::StoreReview().RequestReview();
    SaveResult saved = store.Save<int32_t>(REVIEW, 1);
    if (!saved) Log::Error("Game: the review marker was not saved: {}", saved.error);
}

void Game::PlaySound(const std::shared_ptr<AudioClip>& clip) {
    AudioManager* audio = AudioManager::Instance();
    if (!audio || !clip) return;
    AudioConfig config;
    config.volume = 1.0f;
    config.pitch = 1.0f;
    config.pitchVariation = 0.0f;
    config.fadeIn = 0.0f;
    config.updateMode = AudioUpdateMode::Unscaled;
    config.spatialBlend = 0.0f;
    config.source = gameObject();
    audio->SoundEffects().Play(clip, config);
}

}  // namespace Ondrel::Game
