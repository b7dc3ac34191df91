#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/AssetHandle.h"
#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/ObjectRef.h"
#include "game/GameState.h"

namespace Engine {
class Actions;
class AudioClip;
class GameObject;
class ParticleSystem;
class PhysicMaterial;
class RectTransform;
class TextLabel;
class Transform;
struct SignalArgs;
}  // namespace Engine

namespace Ondrel::Game {

class Car;
class GameLevel;

// The scene's one controller: start-up settings, the attempt state and timer, the controls of the
// start and play screens, loading a fresh level copy for every attempt, the car, and the end of an
// attempt with its results. Popups talk back to it through the signal bus.
class Game : public Engine::Component {
public:
    static constexpr const char* LevelPath = "Assets/Ondrel/Prefabs/Levels/GameLevel_{0}.prefab";
    static constexpr const char* CarPath = "Assets/Ondrel/Prefabs/Cars/Car_{0}.prefab";
    static constexpr const char* REVIEW = "review";
    static constexpr int32_t LastLevel = 34;
    // Level indexes (bits) whose attempt ends with a store-review request: 9, 14 and 19.
    static constexpr uint32_t ReviewLevels = 0x84200;
    static constexpr double WinPopupDelay = 1.5;
    static constexpr const char* AdsUnavailable = "Ads are temporarily unavailable";
    static constexpr const char* LoadFailed = "The level could not be loaded";
    static constexpr const char* CarLoadFailed = "The car could not be loaded";
    static constexpr const char* SaveNotKept = "Progress cannot be saved for now: it is kept until the game closes";
    // The fail popup's message when the car gave up rather than fell or crashed.
    static constexpr const char* CarStuck = "The car is stuck";

    Engine::ObjectRef<Engine::GameObject> startUI;
    Engine::ObjectRef<Engine::GameObject> gameUI;
    Engine::ObjectRef<Engine::Actions> camera3DActions;
    Engine::ObjectRef<Engine::Actions> camera2DActions;
    // Turns the motor control back to GO: run when an attempt ends and at every reset.
    Engine::ObjectRef<Engine::Actions> motorOffActions;
    std::shared_ptr<Engine::PhysicMaterial> globalPhysicMaterial;
    glm::vec3 carStartPosition{0.0f};
    Engine::ObjectRef<Engine::RectTransform> itemsContent;
    Engine::ObjectRef<Engine::Transform> min;
    Engine::ObjectRef<Engine::Transform> max;
    Engine::ObjectRef<Engine::GameObject> handTip;
    Engine::ObjectRef<Engine::GameObject> tipWithAd;
    Engine::ObjectRef<Engine::GameObject> tip;
    Engine::ObjectRef<Engine::TextLabel> cameraText;
    Engine::ObjectRef<Engine::TextLabel> timeText;
    Engine::ObjectRef<Engine::TextLabel> starCountText;
    Engine::ObjectRef<Engine::TextLabel> levelNameText;
    std::shared_ptr<Engine::AudioClip> winSound;
    std::shared_ptr<Engine::AudioClip> loseSound;
    int32_t currentLevel = 0;
    // Reads the next level's template ahead while this one plays, so that the win finds it
    // loaded. A run that plays one level and ends (the level checker) has no next level to go to.
    bool fetchNextLevel = true;
    std::vector<Engine::ObjectRef<Engine::ParticleSystem>> winEffects;

    // The car is still being moved back to its start after a reset or a return home.
    bool carResetting() const { return _carReset.IsValid() && !_carReset.IsCompleted(); }
    GameState gameState() const { return _gameState; }
    double gameTime() const { return _gameTime; }
    GameLevel* gameLevel() const { return _gameLevel.Get(); }
    Car* car() const { return _car.Get(); }

    // Controls of the start and play screens.
    void OnClickStart();
    void OnClickTip();
    void OnClickTipWithAd();
    void OnClickReset();
    void OnClickCar(bool motorRunning);
    void OnClickSetting();
    void OnClickLevelSection();
    void OnClickBack();
    void OnClickShowBanner();
    void OnClickHideBanner();
    void OnClickView();

    // "SelectLevel", "GameNext", "GameRestart" and "GameSelectLevel"; other names are ignored.
    void OnReceiveSignal(const Engine::SignalArgs& args);

    // Whole seconds, a colon, then hundredths with at least two digits: 12.5 reads "12:50".
    // Clamped to 0 .. MaxShownSeconds; not-a-number reads 0:00.
    static std::string ConvertSecondsToTimeFormat(double totalSeconds);
    static constexpr double MaxShownSeconds = 999999.999;
    // The asset key of a level's content or of a car.
    static std::string LevelKey(int32_t level);
    static std::string CarKey(int32_t car);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    struct LevelLoad {
        GameLevel* level = nullptr;
        Engine::AssetHandle handle;
    };

    Engine::Task<> StartAsync();
    Engine::Task<> SaveOnPause();
    void BackHome();
    void OnGetStar();
    void OnGameOver(bool win);
    Engine::Task<> GameOverAsync(bool win);
    void RequestReview();
    void PlaySound(const std::shared_ptr<Engine::AudioClip>& clip);

    // Quietly: a level that cannot be fetched ahead is left for the load or the win that names it.
    Engine::Task<> PreLoadLevel(int32_t level, bool quietly = false);
    Engine::Task<> ResetLevel();
    Engine::Task<LevelLoad> LoadLevel(int32_t level);
    Engine::Task<Car*> LoadCar(int32_t car, glm::vec3 postion);
    void UnloadLevel();
    // Drops the board of the attempt in play: its listeners, its copy and its handle.
    void DiscardLevel();
    // True while the tutorial waits for the first tray icon to be pressed: the hand hint shows then.
    bool GuidePointsAtTray() const;
    void Toast(const std::string& message);

    static const char* const Signals[4];

    Engine::ObjectRef<GameLevel> _gameLevel;
    Engine::ObjectRef<Car> _car;
    // The car's latest move back to its start. Until it is done the car may still stand where the
    // last attempt left it, inside the new level's goal or on its hazards: what it reports then
    // belongs to no attempt.
    Engine::Task<> _carReset;
    GameState _gameState = GameState::Wait;
    double _gameTime = 0.0;
    Engine::AssetHandle _levelHandle;
    // Counts resets and returns home, so that a load that finishes after a newer one began is dropped.
    uint64_t _resetSerial = 0;
    Engine::Subscription _carListener;
    std::vector<Engine::Subscription> _levelListeners;  // of the board in play
};

}  // namespace Ondrel::Game
