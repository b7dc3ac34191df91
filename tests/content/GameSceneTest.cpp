#include <gtest/gtest.h>

#include <stdlib.h>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/assets/AssetKeys.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ProjectSettings.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/framework/FrameworkSingleton.h"
#include "engine/framework/PlayerShortcut.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/save/SaveStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/MaskHollow.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/ContentTypes.h"
#include "game/Game.h"
#include "game/Guide.h"
#include "game/Interactable.h"
#include "tests/support/TempDir.h"
#include "widgets/popup/Popup.h"
#include "widgets/popup/PopupManager.h"

using namespace Engine;

namespace {

// The game's scene loaded from the repository into a headless scene, as the game starts it.
class GameSceneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Ondrel::Game::ContentTypes::RegisterAll(); }

    void SetUp() override {
        const char* source = std::getenv("ONDREL_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        AssetKeys::SetContentRoot(source);
        ProjectSettings::Load();
        // The guide reads its progress from the save store when it is created.
        SaveStore::SetDataDirectory(dataDir);
        Screen::SetSize(1920, 1080);
        ASSERT_NO_THROW(SceneLoader::Load(SceneLoader::GameSceneKey, scene));
        scene.RunFrames(1);
    }

    void TearDown() override {
        Ondrel::Widgets::Popup::PopupManager::Reset();
        ProjectSettings::Reset();
        SaveStore::CloseDefault();
    }

    GameObject* Get(const std::string& path) {
        GameObject* go = scene.Find(path);
        EXPECT_NE(go, nullptr) << path;
        return go;
    }

    Ondrel::Game::Game* GameController() {
        auto games = scene.FindObjectsOfType<Ondrel::Game::Game>(true);
        EXPECT_EQ(games.size(), 1u);
        return games.empty() ? nullptr : games.front();
    }

    // Runs an action list of the scene to its end.
    void RunActions(const std::string& path) {
        GameObject* holder = Get(path);
        ASSERT_TRUE(holder);
        auto* actions = holder->GetComponent<Actions>();
        ASSERT_TRUE(actions) << path;
        Task<> run = actions->Run();
        for (int i = 0; i < 300 && !run.IsCompleted(); ++i) scene.RunFrames(1);
        ASSERT_TRUE(run.IsCompleted()) << path << " did not finish";
    }

    TestSupport::TempDir dataDir{"content"};
    LogCapture log;
    Scene scene;
};

TEST_F(GameSceneTest, LoadsCleanlyWithTheKeyObjectsOnTheirLayers) {
    struct Expected {
        const char* path;
        const char* layer;
        bool active;
    };
    const Expected objects[] = {
        {"Main Camera", "Default", true},
        {"Directional Light", "Default", true},
        {"Environment/StartBank", "Ground", true},
        {"Environment/DragSurface", "Ignore Raycast", true},
        {"Environment/DragMin", "Default", true},
        {"Environment/DragMax", "Default", true},
        {"StartUI", "Default", true},
        {"GameUI", "Default", false},
        {"GameUI/Tray/ItemsContent", "Default", false},
        {"GuideUI/Mask", "Default", false},
        {"PopupCanvas", "Default", true},
        {"ToastCanvas", "Default", true},
    };
    for (const Expected& e : objects) {
        GameObject* go = Get(e.path);
        if (!go) continue;
        EXPECT_EQ(go->layer(), Layers::NameToLayer(e.layer)) << e.path;
        EXPECT_EQ(go->activeInHierarchy(), e.active) << e.path;
    }
    // Levels and cars are loaded by key as play needs them; everything else must load cleanly.
    for (const LogEntry& entry : log.Entries()) {
        if (entry.level == LogLevel::Info) continue;
        const bool playContent = entry.text.find("Assets/Ondrel/Prefabs/Levels/") != std::string::npos ||
                                 entry.text.find("Assets/Ondrel/Prefabs/Cars/") != std::string::npos;
        EXPECT_TRUE(playContent) << entry.text;
    }
    // Only a trigger keeps the drag surface out of the way of pieces and the car in the play plane.
    auto* surface = Get("Environment/DragSurface")->GetComponent<Collider>();
    ASSERT_TRUE(surface);
    EXPECT_TRUE(surface->isTrigger);
}

TEST_F(GameSceneTest, TheCarStartsOnTheStartBank) {
    // The game finds the car's start height with a ray down from 10 units above the marker.
    const glm::vec3 start = GameController()->carStartPosition;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(start + glm::vec3(0, 10, 0), glm::vec3(0, -1, 0), hit, 1000.0f,
                                 LayerMask::GetMask({"Ground"})));
    EXPECT_EQ(hit.collider->gameObject()->name(), "StartBank");
    EXPECT_NEAR(hit.point.y, 0.0f, 0.05f);
    // The car must not stand inside the area where pieces are dropped.
    EXPECT_LT(start.x, Get("Environment/DragMin")->transform()->position().x);
}

// On every landscape phone shape the whole drag area is in the placing view, every point of it
// is reached by the finger's ray on the drag surface, and none of it lies under the tray or the
// controls.
TEST_F(GameSceneTest, TheDragAreaIsReachableAndClearOfTheControls) {
    const glm::vec3 lo = Get("Environment/DragMin")->transform()->position();
    const glm::vec3 hi = Get("Environment/DragMax")->transform()->position();
    ASSERT_LT(lo.x, hi.x);
    ASSERT_LT(lo.y, hi.y);
    const std::array<glm::vec3, 5> points{lo, hi, {lo.x, hi.y, 0}, {hi.x, lo.y, 0}, (lo + hi) * 0.5f};
    const char* controls[] = {"GameUI/Tray", "GameUI/Controls", "GameUI/BackButton", "GameUI/InfoPanel",
                              "GameUI/StarPanel"};
    const std::array<glm::ivec2, 3> screens{glm::ivec2{1920, 1080}, {2340, 1080}, {2400, 1080}};
    for (glm::ivec2 size : screens) {
        Screen::SetSize(size.x, size.y);
        Camera* camera = Camera::main();
        ASSERT_TRUE(camera);
        ASSERT_TRUE(camera->orthographic);
        for (const glm::vec3& p : points) {
            SCOPED_TRACE(testing::Message() << size.x << "x" << size.y << " at (" << p.x << ", " << p.y << ")");
            const glm::vec3 screen = camera->WorldToScreenPoint(p);
            ASSERT_GT(screen.x, 0);
            ASSERT_LT(screen.x, size.x);
            ASSERT_GT(screen.y, 0);
            ASSERT_LT(screen.y, size.y);
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast(camera->ScreenPointToRay(glm::vec2(screen)), hit, Physics::Infinity,
                                         LayerMask::GetMask({"Ignore Raycast"})));
            EXPECT_NEAR(hit.point.x, p.x, 0.01f);
            EXPECT_NEAR(hit.point.y, p.y, 0.01f);
            EXPECT_NEAR(hit.point.z, 0.0f, 0.1f);
            for (const char* path : controls)
                EXPECT_FALSE(Get(path)->GetComponent<RectTransform>()->ContainsScreenPoint(glm::vec2(screen))) << path;
        }
    }
}

TEST_F(GameSceneTest, TheDrivingViewFollowsTheCarAndThePlacingViewComesBackExactly) {
    Camera* camera = Camera::main();
    ASSERT_TRUE(camera);
    const glm::vec3 placing = camera->transform()->position();
    const float size = camera->orthographicSize;
    // The car is the player once it is loaded.
    GameObject* car = scene.CreateGameObject("Car");
    car->transform()->SetPosition(GameController()->carStartPosition);
    PlayerShortcut::Set(car);

    RunActions("Camera3DActions");
    EXPECT_FALSE(camera->orthographic);
    const glm::vec3 start = camera->WorldToViewportPoint(car->transform()->position());
    EXPECT_GT(start.z, 0.0f);
    EXPECT_GT(start.x, 0.0f);
    EXPECT_LT(start.x, 1.0f);
    EXPECT_GT(start.y, 0.0f);
    EXPECT_LT(start.y, 1.0f);
    const glm::vec3 before = camera->transform()->position();
    car->transform()->SetPosition(car->transform()->position() + glm::vec3(6, 0, 0));
    scene.Advance(2.0f);
    EXPECT_NEAR(camera->transform()->position().x - before.x, 6.0f, 0.2f);

    // A reset straight after the motor started: the placing view wins, exactly as the scene
    // starts, so every attempt is placed the same way.
    Get("Camera3DActions")->GetComponent<Actions>()->Play();
    RunActions("Camera2DActions");
    car->transform()->SetPosition(car->transform()->position() + glm::vec3(3, 0, 0));
    scene.Advance(1.5f);
    EXPECT_TRUE(camera->orthographic);
    EXPECT_NEAR(glm::distance(camera->transform()->position(), placing), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(camera->orthographicSize, size);
    PlayerShortcut::Set(nullptr);
}

TEST_F(GameSceneTest, TheControlsDriveTheGameAndTheScreens) {
    Ondrel::Game::Game* game = GameController();
    ASSERT_TRUE(game);
    ASSERT_TRUE(game->startUI && game->gameUI && game->camera2DActions && game->camera3DActions);
    EXPECT_TRUE(game->startUI->activeInHierarchy());
    EXPECT_FALSE(game->gameUI->activeInHierarchy());
    auto click = [&](const std::string& path) {
        GameObject* go = Get(path);
        ASSERT_TRUE(go);
        ASSERT_TRUE(go->activeInHierarchy()) << path;
        go->GetComponent<Button>()->Click();
    };
    click("StartUI/StartButton");
    EXPECT_EQ(game->gameState(), Ondrel::Game::GameState::Running);
    EXPECT_FALSE(game->startUI->activeInHierarchy());
    EXPECT_TRUE(game->gameUI->activeInHierarchy());
    EXPECT_EQ(game->cameraText->text(), "2D");
    // The level label is the controller's: the first level for a new player.
    EXPECT_EQ(game->levelNameText->text(), "Level:1");

    // At once, within the frame: the level loads on later frames.
    click("GameUI/Controls/MotorToggle/GoButton");
    EXPECT_EQ(game->cameraText->text(), "3D");
    EXPECT_FALSE(Camera::main()->orthographic);
    EXPECT_FALSE(Get("GameUI/Controls/MotorToggle/GoButton")->activeSelf());
    click("GameUI/Controls/MotorToggle/StopButton");
    EXPECT_TRUE(Get("GameUI/Controls/MotorToggle/GoButton")->activeSelf());
    EXPECT_FALSE(Get("GameUI/Controls/MotorToggle/StopButton")->activeSelf());
}

// The start screen's popups open on the scene's popup canvas, over everything else.
TEST_F(GameSceneTest, TheStartScreenOpensItsPopupsOverTheScreens) {
    using Ondrel::Widgets::Popup::PopupManager;
    for (const char* button : {"StartUI/LevelButton", "StartUI/SettingButton"}) {
        SCOPED_TRACE(button);
        Get(button)->GetComponent<Button>()->Click();
        for (int i = 0; i < 120 && PopupManager::OpenPopups().empty(); ++i) scene.RunFrames(1);
        auto open = PopupManager::OpenPopups();
        ASSERT_EQ(open.size(), 1u);
        EXPECT_EQ(open[0]->transform()->parent(), Get("PopupCanvas")->transform());
        open[0]->Hide();
        scene.Advance(1.0f);
    }
    EXPECT_GT(Get("PopupCanvas")->GetComponent<Canvas>()->sortOrder, Get("GuideUI")->GetComponent<Canvas>()->sortOrder);
}

TEST_F(GameSceneTest, TheGuideHasAHiddenHollowAndTextForEveryStep) {
    auto* guide = Ondrel::Game::Guide::Instance();
    ASSERT_TRUE(guide);
    ASSERT_TRUE(guide->mask);
    EXPECT_FALSE(guide->mask->activeSelf());
    EXPECT_EQ(guide->maxStep, 4);
    ASSERT_GE(guide->interactables.size(), static_cast<size_t>(guide->maxStep));
    for (int step = 0; step < guide->maxStep; ++step) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        const Ondrel::Game::Interactable& entry = guide->interactables[static_cast<size_t>(step)];
        ASSERT_TRUE(entry.hollow && entry.description);
        EXPECT_FALSE(entry.description->text().empty());
        EXPECT_FALSE(entry.hollow->gameObject()->activeSelf());
        EXPECT_FALSE(entry.description->gameObject()->activeSelf());
        // The text is placed from the hollow's local position: both must share the mask's rectangle.
        EXPECT_EQ(entry.hollow->transform()->parent(), guide->mask->transform());
        EXPECT_EQ(entry.description->transform()->parent(), guide->mask->transform());
    }
    // The steps the game screen's buttons finish frame those buttons.
    EXPECT_EQ(guide->interactables[2].target.Get(), Get("GameUI/Controls/TipButton")->transform());
    EXPECT_EQ(guide->interactables[3].target.Get(), Get("GameUI/Controls/ViewGroup/ViewButton")->transform());
}

// Every step shown the way the game shows it: its text stays on the screen and clear of the
// cut-out it explains.
TEST_F(GameSceneTest, EveryGuideStepKeepsItsTextOnScreenBesideItsCutOut) {
    auto* guide = Ondrel::Game::Guide::Instance();
    ASSERT_TRUE(guide);
    ASSERT_EQ(guide->Step(), 0);
    Get("StartUI")->SetActive(false);
    Get("GameUI")->SetActive(true);
    // A stand-in for the first icon the level puts in the tray.
    GameObject* icon = scene.CreateGameObject("Icon", Get("GameUI/Tray/ItemsContent")->transform());
    icon->AddComponent<RectTransform>()->sizeDelta = {160, 160};
    scene.RunFrames(2);
    // The second step frames a tip in the level, through the camera.
    GameObject* levelTip = scene.CreateGameObject("Tip");
    levelTip->transform()->SetPosition({1.0f, 0.5f, 0.0f});
    Transform* targets[] = {icon->transform(), levelTip->transform(), nullptr, nullptr};
    const glm::vec4 screen{0, 0, Screen::width(), Screen::height()};
    auto inside = [](const glm::vec4& outer, const glm::vec4& r) {
        return r.x >= outer.x && r.y >= outer.y && r.x + r.z <= outer.x + outer.z && r.y + r.w <= outer.y + outer.w;
    };
    auto overlap = [](const glm::vec4& a, const glm::vec4& b) {
        return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
    };
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        guide->ShowGuide(step, targets[step]);
        scene.RunFrames(1);
        const Ondrel::Game::Interactable& entry = guide->interactables[static_cast<size_t>(step)];
        ASSERT_TRUE(entry.hollow->gameObject()->activeInHierarchy());
        const glm::vec4 text = entry.description->GetComponent<RectTransform>()->screenRect();
        const glm::vec4 hollow = entry.hollow->HollowRect(entry.hollow->GetComponent<RectTransform>()->frame());
        EXPECT_TRUE(inside(screen, text)) << text.x << ", " << text.y << " " << text.z << "x" << text.w;
        EXPECT_TRUE(inside(screen, hollow));
        EXPECT_FALSE(overlap(text, hollow));
        guide->FinishCurrent();
        EXPECT_FALSE(guide->mask->activeSelf());
    }
}

}  // namespace
