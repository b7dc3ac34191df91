/*
 * Builds the surroundings that the controller's tests run in and takes them down in an order that
 * leaves nothing listening to a dead object. SetUp prepares the store, content root, audio and
 * fake services. A test then calls MakeGame or StartGame to create the scene, and Play to bring up
 * a board. Time moves only when a helper ticks the scene, so tests decide how many frames pass.
 * The waiting helpers stop after a fixed number of frames, which turns content that never arrives
 * into a failed check instead of a hang.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include "domain/AccountManager.h"
#include "domain/AdManager.h"
#include "engine/assets/AssetCache.h"
#include "engine/assets/AssetKeys.h"
#include "engine/assets/Assets.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioManager.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Invoker.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/framework/ComponentCache.h"
#include "engine/framework/FrameworkSingleton.h"
#include "engine/framework/SaveManager.h"
#include "engine/framework/SignalBus.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsContentTypes.h"
#include "engine/save/SaveStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiContentTypes.h"
#include "engine/vehicle/VehicleContentTypes.h"
#include "game/Car.h"
#include "game/Game.h"
#include "game/GameContentTypes.h"
#include "game/GameLevel.h"
#include "platform/Services.h"
#include "tests/support/Frames.h"
#include "tests/support/TempDir.h"
#include "tests/support/platform/FakeAdSdk.h"
#include "tests/support/platform/FakeAnalyticsService.h"
#include "tests/support/platform/FakeRemoteConfigService.h"
#include "tests/support/platform/FakeStoreReview.h"
#include "widgets/WidgetContentTypes.h"
#include "widgets/popup/Popup.h"
#include "widgets/popup/PopupCanvas.h"
#include "widgets/popup/PopupManager.h"
#include "widgets/toast/Toast.h"
#include "widgets/toast/ToastCanvas.h"

namespace Ondrel::Game::Testing {

// A game scene in code: the controller with its screens, labels and markers, ground under the
// car's start, popup and toast canvases, stand-in level, car and popup content from the fixtures
// folder, a fresh save store and recording fakes for every outside service.
class GameTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The type registry is shared by the whole
    // process, so the two types below are registered only when no entry for them exists.
    static void SetUpTestSuite() {
        Engine::UiContentTypes::Register();
        Engine::PhysicsContentTypes::Register();
        Engine::VehicleContentTypes::Register();
        Widgets::WidgetContentTypes::Register();
        GameContentTypes::Register();
        // The stand-in content needs only the board's and the car's names.
        if (!Engine::TypeRegistry::Find(std::type_index(typeid(GameLevel))))
            Engine::ComponentType<GameLevel>("GameLevel");
        if (!Engine::TypeRegistry::Find(std::type_index(typeid(Car)))) Engine::ComponentType<Car>("Car");
    }

    // Resets process-wide state before each test. The store's directory comes first, so that
    // whatever opens the store later finds this test's own folder.
    void SetUp() override {
        Engine::SaveStore::SetDataDirectory(dataDir);
        Widgets::Popup::PopupManager::Reset();
        const char* source = std::getenv("ONDREL_SOURCE_DIR");
        // Building a path from a null pointer is undefined, so a missing variable ends SetUp here.
        // GoogleTest then skips the test body but still calls TearDown.
        ASSERT_NE(source, nullptr);
        Engine::AssetKeys::SetContentRoot(std::filesystem::path(source) / "tests/game/fixtures");
        // Layer names are shared by all tests of the process. A negative result means that the
        // name is still free, so the first test sets it and later ones find it.
        if (Engine::Layers::NameToLayer("Ground") < 0) Engine::Layers::SetName(GroundLayer, "Ground");
        audio = &Engine::AudioManager::Start(std::make_unique<Engine::NullAudioBackend>());

        Platform::Services::Reset();
        Platform::ServiceSettings settings;
        settings.adsEnabled = true;
        settings.sdkKey = std::string(86, 'k');
        settings.bannerUnitId = "b1";
        settings.interstitialUnitId = "c1";
        settings.rewardedUnitId = "d1";
        Platform::Services::SetSettings(settings);
        auto a = std::make_unique<Platform::FakeAdSdk>();
        auto an = std::make_unique<Platform::FakeAnalyticsService>();
        auto r = std::make_unique<Platform::FakeStoreReview>();
        // The plain pointers are taken before the moves below, which leave the unique_ptrs empty.
        // The services own the fakes from then on, so these pointers hold only until the services
        // are reset.
        ads = a.get();
        analytics = an.get();
        review = r.get();
        Platform::Services::SetAds(std::move(a));
        Platform::Services::SetAnalytics(std::move(an));
        Platform::Services::SetRemoteConfig(std::make_unique<Platform::FakeRemoteConfigService>());
        Platform::Services::SetStoreReview(std::move(r));
    }

    // The order matters: loads are settled while the scene can still tick, then the scene goes,
    // then the singletons, then the services. The store is closed last, while its temporary folder
    // still exists, as that folder goes only with the fixture.
    void TearDown() override {
        SettleLoads();
        scene.Clear();
        Widgets::Popup::PopupManager::Reset();
        // The singletons before the services: the ad manager still listens to the ad SDK.
        Engine::FrameworkSingletonBase::ResetAll();
        Platform::Services::Reset();
        Engine::SaveStore::CloseDefault();
    }

    // Creates a UI object with a RectTransform already attached. MakeGame relies on this when it
    // fetches the transform of the items container.
    Engine::GameObject* Ui(const std::string& name, Engine::Transform* parent) {
        Engine::GameObject* go = scene.CreateGameObject(name, parent);
        go->AddComponent<Engine::RectTransform>();
        return go;
    }
    // Labels hang below the canvas, so this works only after MakeGame has created it.
    Engine::TextLabel* Label(const std::string& name) {
        return Ui(name, canvas->transform())->AddComponent<Engine::TextLabel>();
    }

    // Builds the scene and creates the controller; `configure` may change its scene values first.
    Game* MakeGame(const std::function<void(Game&)>& configure = {}) {
        canvas = scene.CreateGameObject("Canvas");
        canvas->AddComponent<Engine::Canvas>();
        canvas->AddComponent<Engine::RectTransform>()->StretchToParent();
        canvas->AddComponent<Widgets::Popup::PopupCanvas>();
        Engine::GameObject* toastCanvas = scene.CreateGameObject("ToastCanvas");
        toastCanvas->AddComponent<Engine::Canvas>();
        toastCanvas->AddComponent<Engine::RectTransform>()->StretchToParent();
        toastCanvas->AddComponent<Widgets::Toast::ToastCanvas>();

        Engine::GameObject* ground = scene.CreateGameObject("Bank");
        ground->SetLayer(Engine::Layers::NameToLayer("Ground"));
        // With a height of 2 and its centre at -1, the bank has its top at 0. It reaches from -10
        // to 10 in x, so the car's start at x = -6 lies above it.
        ground->transform()->SetPosition({0.0f, -1.0f, 0.0f});
        ground->AddComponent<Engine::BoxCollider>()->size = {20.0f, 2.0f, 4.0f};

        // The object is created inactive so that the controller does not start before its
        // references are filled in.
        Engine::GameObject* go = scene.CreateGameObject("Game", nullptr, false);
        game = go->AddComponent<Game>();
        game->startUI = Ui("StartUI", canvas->transform());
        game->gameUI = Ui("GameUI", canvas->transform());
        game->handTip = Ui("HandTip", canvas->transform());
        game->tip = Ui("Tip", canvas->transform());
        game->tipWithAd = Ui("TipWithAd", canvas->transform());
        game->itemsContent = Ui("Items", canvas->transform())->GetComponent<Engine::RectTransform>();
        game->cameraText = Label("CameraText");
        game->timeText = Label("TimeText");
        game->starCountText = Label("StarCount");
        game->levelNameText = Label("LevelName");
        Engine::GameObject* lo = scene.CreateGameObject("Min");
        lo->transform()->SetPosition({-8.0f, -2.0f, 0.0f});
        Engine::GameObject* hi = scene.CreateGameObject("Max");
        hi->transform()->SetPosition({8.0f, 5.0f, 0.0f});
        game->min = lo->transform();
        game->max = hi->transform();
        game->carStartPosition = {-6.0f, 3.0f, 0.0f};
        // Runs after the default values, so a test can override any of them, and before
        // activation, so start-up already sees the change.
        if (configure) configure(*game);
        go->SetActive(true);
        return game;
    }

    // Frames of 0.1 s.
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) scene.Tick(dt);
    }
    // Runs frames until `done` holds, for a minute of game time at most.
    bool FramesUntil(const std::function<bool()>& done, float dt = 0.02f) {
        return TestSupport::TickUntil(scene, done, 3000, dt);
    }
    // Lets loads still in flight (pre-fetches, popups) finish, so that none outlives the test's
    // content and scene.
    void SettleLoads() {
        std::vector<std::string> keys{Game::CarKey(0), Widgets::Toast::Toast::TemplatePath};
        // The upper end is included because LastLevel is itself a level that can be played.
        for (int level = 0; level <= Game::LastLevel; ++level) keys.push_back(Game::LevelKey(level));
        for (const char* popup : {"WinPopup", "FailPopup", "SettingPopup", "LevelSectionPopup"})
            keys.push_back(fmt::format(fmt::runtime(Widgets::Popup::PopupManager::KeyPattern), popup));
        auto busy = [&] {
            for (const auto& key : keys)
                if (Engine::AssetCache::Instance().IsInFlight(key)) return true;
            return false;
        };
        // The result is ignored on purpose of the limit alone: a load that never ends costs 3000
        // frames here and does not fail the test.
        TestSupport::TickUntil(
            scene, [&] { return !busy(); }, 3000, 0.02f);
    }
    // Starts the controller and waits for its car.
    Game* StartGame(const std::function<void(Game&)>& configure = {}) {
        MakeGame(configure);
        // EXPECT is used because GoogleTest's ASSERT macros return without a value and do not
        // compile in a function that returns one. A test therefore goes on after a failure here,
        // with car() still null.
        EXPECT_TRUE(FramesUntil([&] { return game->car() != nullptr; })) << "the car did not arrive";
        return game;
    }
    // Plays `level` through the popups' restart signal and waits for its board.
    GameLevel* Play(int level) {
        game->currentLevel = level;
        Engine::SignalBus::Emit("GameRestart");
        EXPECT_TRUE(FramesUntil([&] { return game->gameLevel() != nullptr; })) << "level " << level << " did not load";
        // Reports of the car mean nothing until it stands at its start again.
        EXPECT_TRUE(FramesUntil([&] { return !game->carResetting(); })) << "the car never got back to its start";
        return game->gameLevel();
    }
    std::vector<std::string> OpenPopupNames() const {
        std::vector<std::string> names;
        for (auto* p : Widgets::Popup::PopupManager::OpenPopups()) names.push_back(p->popupName);
        return names;
    }
    // Counts events of one name since SetUp, including those sent while the controller started.
    // The comparison yields 0 or 1, which is added up.
    int Events(const std::string& name) const {
        int n = 0;
        for (const auto& e : analytics->events) n += e.name == name;
        return n;
    }

    static constexpr int GroundLayer = 8;
    // Members are initialised in the order they are declared, so temp must stay above dataDir,
    // which reads its path. Destruction runs the other way, so the scene goes before the folder.
    TestSupport::TempDir temp{"game"};
    std::filesystem::path dataDir = temp.path();
    Engine::Scene scene;
    // None of the pointers from here on owns its object. The canvas and controller belong to the
    // scene and the fakes to the services, so they must not be used once TearDown has cleared
    // those.
    Engine::GameObject* canvas = nullptr;
    Game* game = nullptr;
    Engine::AudioManager* audio = nullptr;
    Platform::FakeAdSdk* ads = nullptr;
    Platform::FakeAnalyticsService* analytics = nullptr;
    Platform::FakeStoreReview* review = nullptr;
};

}  // namespace Ondrel::Game::Testing
