/*
 * Runs the game board as a whole: icons in a tray become pieces that are dragged, placed or sent
 * back, while the tutorial, tips, stars and the crossing car react to it. Tests feed finger events
 * as world points converted to screen points, press icons directly and step the scene between
 * them, because a release is judged on what earlier frames and physics steps have done. The board
 * reports through callbacks when its last piece is taken or returned and when a star is collected.
 * The shared account record gets its tutorial flag reset before each test.
 */
#include <stdlib.h>

#include <filesystem>

#include "domain/AccountManager.h"
#include "engine/framework/FrameworkSingleton.h"
#include "engine/physics/SphereCollider.h"
#include "engine/save/SaveStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/MaskHollow.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/FloatObjectIcon.h"
#include "game/GameLevel.h"
#include "game/Guide.h"
#include "game/Star.h"
#include "game/Tray.h"
#include "tests/game/LevelPlayFixture.h"
#include "tests/support/TempDir.h"

using namespace Engine;

namespace Ondrel::Game::Testing {
namespace {

// A board over the pool with a tray container on a canvas, icon and board templates kept under
// an inactive holder, a ground bank on the left and a player record with the tutorial done.
class GameLevelTest : public LevelPlayFixture {
protected:
    void SetUp() override {
        LevelPlayFixture::SetUp();
        // Set before the account is used, so that whatever is loaded or saved stays in this test's
        // temporary directory.
        SaveStore::SetDataDirectory(dataDir);
        // A pending tutorial would start on the first level; the test that needs it sets the flag
        // back before making the board.
        Domain::AccountManager::Instance().Account().guide = false;

        GameObject* canvas = scene.CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>()->StretchToParent();
        canvasObject = canvas;
        items = scene.CreateGameObject("Items", canvas->transform())->AddComponent<RectTransform>();
        templates = scene.CreateGameObject("Templates", nullptr, false);
        Block("Ground", {-8.0f, -1.0f, 0.0f}, {6.0f, 4.0f, 4.0f});  // top at y = 1, x -11..-5
    }

    void TearDown() override {
        scene.Clear();
        SaveStore::CloseDefault();
        LevelPlayFixture::TearDown();
    }

    FloatObjectIcon* IconTemplate(const char* name) {
        FloatObject* piece = Board({0.0f, 8.0f, 0.0f}, templates->transform());
        GameObject* go = scene.CreateGameObject(name, templates->transform());
        go->AddComponent<RectTransform>()->sizeDelta = {120.0f, 120.0f};
        auto* icon = go->AddComponent<FloatObjectIcon>();
        icon->floatObjectTemplate = piece;
        return icon;
    }

    // A board with `count` icons (and a tip per icon), its first frame run.
    GameLevel* MakeLevel(int count, int32_t level = 3) {
        // Made inactive so that the icon and tip lists are complete before the board wakes up at
        // SetActive(true).
        GameObject* go = scene.CreateGameObject("GameLevel", nullptr, false);
        auto* board = go->AddComponent<GameLevel>();
        for (int i = 0; i < count; ++i) {
            board->floatObjectIcons.emplace_back(IconTemplate("Icon"));
            GameObject* tip = scene.CreateGameObject("Tip", go->transform());
            tip->SetActive(false);
            board->tips.emplace_back(tip);
        }
        go->SetActive(true);
        // Set after waking but before the first step, in which the board fills the tray with its
        // own icons.
        board->itemsContent = items;
        board->currentLevel = level;
        board->bounds = {-20.0f, -5.0f, 40.0f, 15.0f};
        board->OnCreateLastFloatObject.Add([this](bool last) { lastEvents.push_back(last); });
        Steps(1);
        return board;
    }

    InputSystem& Input() { return scene.System<InputSystem>(); }
    void Down(int finger, glm::vec3 world) { Input().PointerDown(finger, ScreenOf(world)); }
    void Move(int finger, glm::vec3 world) { Input().PointerMove(finger, ScreenOf(world)); }
    void Up(int finger, glm::vec3 world) { Input().PointerUp(finger, ScreenOf(world)); }

    // Presses icon i of the tray with finger 0 held at `world`, lets the physics test the spot,
    // then lifts the finger there.
    void Drop(GameLevel* board, size_t i, glm::vec3 world) {
        // The finger must be down and seen by a step before the click, or the new piece has
        // nothing to follow and would be refused on release.
        Down(0, world);
        Steps(1);
        board->icons[i]->OnClick();
        // These steps bring the piece to the finger and test the place; releasing before them
        // would be refused.
        Steps(2);
        Up(0, world);
        Steps(1);
    }

    // The tutorial overlay with three steps, each a hollow and a text under the mask.
    Guide* MakeGuide() {
        GameObject* mask = scene.CreateGameObject("Mask", canvasObject->transform());
        mask->AddComponent<RectTransform>();
        mask->SetActive(false);
        // Kept inactive until the mask and all three steps are wired up, so the guide does not
        // wake half filled.
        GameObject* go = scene.CreateGameObject("Guide", nullptr, false);
        auto* guide = go->AddComponent<Guide>();
        guide->mask = mask;
        for (int i = 0; i < 3; ++i) {
            GameObject* hollow = scene.CreateGameObject("Hollow", mask->transform());
            hollow->AddComponent<RectTransform>();
            GameObject* text = scene.CreateGameObject("Text", mask->transform());
            text->AddComponent<RectTransform>();
            hollow->SetActive(false);
            text->SetActive(false);
            guide->interactables.push_back(
                {hollow->AddComponent<MaskHollow>(), text->AddComponent<TextLabel>(), nullptr});
        }
        go->SetActive(true);
        return guide;
    }

    // An icon that has been destroyed counts as not visible, since the empty reference is tested
    // first.
    bool Visible(const ObjectRef<FloatObjectIcon>& icon) const { return icon && icon->gameObject()->activeSelf(); }

    TestSupport::TempDir temp{"level"};
    // Built from temp, so it has to be declared after it: members are initialised in order of
    // declaration.
    std::filesystem::path dataDir = temp.path();
    GameObject* canvasObject = nullptr;
    RectTransform* items = nullptr;
    GameObject* templates = nullptr;
    std::vector<bool> lastEvents;
    const glm::vec3 free{2.0f, 0.5f, 0.0f};     // over the water
    const glm::vec3 onBank{-8.0f, 1.0f, 0.0f};  // in the ground
};

TEST_F(GameLevelTest, IconsAreUsedInTrayOrderAndTheLastOneIsAnnounced) {
    GameLevel* board = MakeLevel(2);
    ASSERT_EQ(board->icons.size(), 2u);
    ASSERT_EQ(items->transform()->childCount(), 2u);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(board->icons[i]->index, i);
        EXPECT_EQ(board->icons[i]->transform()->parent(), items->transform());
    }

    // Out of turn: nothing happens.
    Down(0, free);
    Steps(1);
    // Index 0 is the current one, so pressing icon 1 makes no piece and leaves the icon in the
    // tray.
    board->icons[1]->OnClick();
    EXPECT_EQ(board->draggingFloatObject(), nullptr);
    EXPECT_TRUE(Visible(board->icons[1]));
    Up(0, free);
    Steps(1);

    Drop(board, 0, free);
    EXPECT_FALSE(Visible(board->icons[0]));
    ASSERT_EQ(board->dropFloatingObjects().size(), 1u);
    FloatObject* first = board->dropFloatingObjects()[0].Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->transform()->parent(), board->transform());
    EXPECT_FALSE(first->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_NEAR(first->transform()->position().x, free.x, 1e-3f);
    EXPECT_EQ(board->currentFloatingObjectIndex(), 1);
    EXPECT_TRUE(lastEvents.empty());

    // The last object over the bank is refused, goes back to the tray and can be taken again.
    Drop(board, 1, onBank);
    // The value is true when the last piece is taken and false when its refusal puts it back in
    // the tray; taking it again adds another true.
    EXPECT_EQ(lastEvents, (std::vector<bool>{true, false}));
    EXPECT_TRUE(Visible(board->icons[1]));
    EXPECT_EQ(board->currentFloatingObjectIndex(), 1);
    EXPECT_EQ(board->draggingFloatObject(), nullptr);
    // A refused piece keeps its entry as an empty reference, so the list counts attempts: one
    // placed, one refused and, later, one more makes three.
    ASSERT_EQ(board->dropFloatingObjects().size(), 2u);
    EXPECT_FALSE(board->dropFloatingObjects()[1]);  // destroyed

    Drop(board, 1, free + glm::vec3(3.0f, 0.0f, 0.0f));
    EXPECT_EQ(lastEvents, (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(Visible(board->icons[1]));
    EXPECT_EQ(board->currentFloatingObjectIndex(), 1);  // stays on the last one
    board->ShowTip();
    EXPECT_TRUE(board->tips[1]->activeSelf());
    EXPECT_FALSE(board->tips[0]->activeSelf());

    // A finger going up with nothing dragged changes nothing.
    Down(0, free);
    Steps(1);
    Up(0, free);
    Steps(1);
    EXPECT_EQ(board->dropFloatingObjects().size(), 3u);
}

TEST_F(GameLevelTest, OnTheFirstLevelThePendingTutorialWalksFromTheTrayToTheTipToThePlacedPiece) {
    // Both the flag and the guide must be in place before the board's first frame, which starts
    // the tutorial on level 0.
    Domain::AccountManager::Instance().Account().guide = true;
    Guide* guide = MakeGuide();
    LogCapture log;
    GameLevel* board = MakeLevel(2, 0);
    ASSERT_EQ(guide->Step(), 0);
    EXPECT_TRUE(log.Contains("ShowGuide: 0"));
    EXPECT_TRUE(guide->mask->activeSelf());
    EXPECT_EQ(guide->interactables[0].hollow->transform()->position(), board->icons[0]->transform()->position());

    // Any icon ends step 0, even one whose turn has not come.
    board->icons[1]->OnClick();
    EXPECT_EQ(guide->Step(), 1);
    // The press only moved the tutorial on; the turn order still holds, so no piece was made.
    EXPECT_EQ(board->draggingFloatObject(), nullptr);

    Down(0, free);
    Steps(1);
    board->icons[0]->OnClick();
    EXPECT_TRUE(board->tips[0]->activeSelf());
    EXPECT_TRUE(log.Contains("ShowGuide: 1"));
    EXPECT_TRUE(guide->mask->activeSelf());
    Steps(2);
    Up(0, free);
    Steps(1);
    EXPECT_EQ(guide->Step(), 2);  // the placement finished step 1
    EXPECT_TRUE(log.Contains("ShowGuide: 2"));
    EXPECT_FALSE(board->tips[0]->activeSelf());
    EXPECT_EQ(board->currentFloatingObjectIndex(), 1);
}

TEST_F(GameLevelTest, ThreeBoardsLaidOnTheWaterCarryTheCarPastAStarToTheGoal) {
    // Banks 10 cm above the water on both sides of a 5 m gap; the goal on the far bank.
    Block("Ground", {-3.0f, -0.9f, 0.0f}, {6.0f, 2.0f, 4.0f});
    // With the first bank ending at x = 0, this one runs from 5.2 to 12; both tops are at y = 0.1.
    Block("Ground", {8.6f, -0.9f, 0.0f}, {6.8f, 2.0f, 4.0f});
    Block("Win", {8.0f, 1.0f, 0.0f}, {0.4f, 2.0f, 4.0f}, true);
    // Inactive while the star is added, because the board counts only the stars that are switched
    // on when it wakes.
    GameObject* go = scene.CreateGameObject("GameLevel", nullptr, false);
    auto* board = go->AddComponent<GameLevel>();
    GameObject* star = scene.CreateGameObject("Star", go->transform());
    star->transform()->SetPosition({2.6f, 0.45f, 0.0f});
    star->AddComponent<SphereCollider>()->isTrigger = true;
    star->AddComponent<Star>();
    for (int i = 0; i < 3; ++i) {
        FloatObjectIcon* icon = IconTemplate("Icon");
        // Without their righting torque the boards tip like seesaws under the car and throw it off.
        icon->FloatObjectTemplate()->angularDrag = 2.0f;
        icon->FloatObjectTemplate()->torque = 8.0f;
        board->floatObjectIcons.emplace_back(icon);
    }
    go->SetActive(true);
    board->itemsContent = items;
    board->bounds = {-10.0f, -2.0f, 20.0f, 8.0f};
    Car* car = ToyCar({-1.0f, 0.1f, 0.0f});
    std::vector<bool> ends;
    car->OnGameOver.Add([&](bool won) { ends.push_back(won); });
    Steps(25);

    for (size_t i = 0; i < 3; ++i) {
        // Centres at x = 0.85, 2.6 and 4.35 with boards 1.6 long leave 0.15 between neighbours and
        // 0.05 at each bank, gaps the wheels can roll over. The star hangs above the middle board.
        Drop(board, i, {0.85f + 1.75f * static_cast<float>(i), 0.2f, 0.0f});  // dropped from just above
        Steps(20);
    }
    ASSERT_EQ(board->dropFloatingObjects().size(), 3u);
    for (auto& piece : board->dropFloatingObjects()) {
        ASSERT_TRUE(piece);
        EXPECT_TRUE(piece->inWater());
    }
    Steps(30);

    car->SwitchMotor(true).Forget();
    for (int i = 0; i < 500 && ends.empty(); ++i) Steps(1);
    EXPECT_EQ(ends, std::vector<bool>{true});
    EXPECT_EQ(board->StarAmount(), 1);
    EXPECT_GT(car->transform()->position().x, 7.0f);
}

TEST_F(GameLevelTest, TheLastFingerInTheListDragsAndAnyFingerGoingUpEndsTheDrag) {
    GameLevel* board = MakeLevel(2);
    Down(0, {-2.0f, 3.0f, 0.0f});
    Down(1, {4.0f, 2.0f, 0.0f});
    Steps(1);
    board->icons[0]->OnClick();
    FloatObject* piece = board->draggingFloatObject();
    ASSERT_NE(piece, nullptr);
    // Finger 1 came down last and stands last in the list, so the piece goes to x = 4 and not to
    // -2.
    EXPECT_NEAR(piece->transform()->position().x, 4.0f, 1e-3f);

    Move(1, {5.0f, 2.5f, 0.0f});
    Steps(2);
    EXPECT_NEAR(piece->transform()->position().x, 5.0f, 1e-3f);
    EXPECT_NEAR(piece->transform()->position().y, 2.5f, 1e-3f);

    // The first finger lifts while the second still moves the piece: placed where it is.
    Up(0, {-2.0f, 3.0f, 0.0f});
    // Sent in the same frame as the lift: if the move still counted, the piece would end near x =
    // 7 and not near 5.
    Move(1, {7.0f, 2.0f, 0.0f});
    Steps(1);
    EXPECT_EQ(board->draggingFloatObject(), nullptr);
    EXPECT_FALSE(piece->dragging());
    EXPECT_EQ(board->currentFloatingObjectIndex(), 1);
    EXPECT_NEAR(piece->transform()->position().x, 5.0f, 0.1f);
}

TEST_F(GameLevelTest, APieceMadeWithNoFingerDownIsRefusedByTheFirstFingerUp) {
    GameLevel* board = MakeLevel(1);
    // Without a finger the piece exists but is not being dragged, so no place gets tested and the
    // first release refuses it.
    board->icons[0]->OnClick();
    FloatObject* piece = board->draggingFloatObject();
    ASSERT_NE(piece, nullptr);
    EXPECT_FALSE(piece->dragging());
    EXPECT_EQ(lastEvents, std::vector<bool>{true});
    Down(0, free);
    Up(0, free);  // down and up before any frame moved the piece
    Steps(1);
    EXPECT_EQ(lastEvents, (std::vector<bool>{true, false}));
    EXPECT_TRUE(Visible(board->icons[0]));
}

TEST_F(GameLevelTest, ANewBoardEmptiesTheTrayAndTheOldOneLetsGoOfItsIcons) {
    GameLevel* first = MakeLevel(2);
    auto oldIcon = first->icons[0];
    Object::Destroy(first->gameObject());
    GameLevel* empty = MakeLevel(0);
    EXPECT_TRUE(empty->icons.empty());
    // A board without icons still clears the tray, so icons left by the board before it are gone.
    EXPECT_EQ(items->transform()->childCount(), 0u);
    EXPECT_FALSE(oldIcon);

    // A board destroyed while its icons still stand: pressing one reaches nobody.
    GameLevel* second = MakeLevel(1);
    FloatObjectIcon* icon = second->icons[0].Get();
    Object::DestroyImmediate(second->gameObject());
    // The icon sits in the tray, not under the board, and outlives it; the press must not reach
    // the dead board.
    icon->OnClick();
    EXPECT_TRUE(icon->gameObject()->activeSelf());
    EXPECT_TRUE(lastEvents.empty());
}

TEST_F(GameLevelTest, TwoBodiesEnteringAStarInOneStepCollectItOnce) {
    GameObject* go = scene.CreateGameObject("GameLevel", nullptr, false);
    auto* board = go->AddComponent<GameLevel>();
    auto star = [&](glm::vec3 at, bool active) {
        GameObject* s = scene.CreateGameObject("Star", go->transform());
        s->transform()->SetPosition(at);
        s->AddComponent<SphereCollider>()->isTrigger = true;
        s->AddComponent<Star>()->getStarSound = Clip("star");
        s->SetActive(active);
        return s->GetComponent<Star>();
    };
    // Kept as a reference that turns empty when the star is destroyed, which a plain pointer could
    // not show.
    ObjectRef<Star> hit = star({0.0f, 4.0f, 0.0f}, true);
    star({6.0f, 4.0f, 0.0f}, true);
    Star* hidden = star({-6.0f, 4.0f, 0.0f}, false);
    go->SetActive(true);
    board->itemsContent = items;
    int raised = 0;
    board->OnGetStar.Add([&] { ++raised; });
    EXPECT_EQ(board->StarAmount(), 0);

    // The balls start 0.3 to each side at the same height, so they reach the star in the same
    // step; 0.6 between centres of radius 0.2 keeps them from touching each other.
    for (float x : {-0.3f, 0.3f}) {
        GameObject* ball = scene.CreateGameObject("Ball");
        ball->transform()->SetPosition({x, 5.2f, 0.0f});
        ball->AddComponent<SphereCollider>()->radius = 0.2f;
        ball->AddComponent<Rigidbody>();
    }
    Steps(40);
    EXPECT_EQ(board->StarAmount(), 1);
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(hit);
    EXPECT_EQ(Played("star").size(), 1u);

    // A star that was inactive when the board was made does not count.
    hidden->gameObject()->SetActive(true);
    GameObject* ball = scene.CreateGameObject("Ball");
    ball->transform()->SetPosition({-6.0f, 5.2f, 0.0f});
    ball->AddComponent<SphereCollider>()->radius = 0.2f;
    ball->AddComponent<Rigidbody>();
    Steps(40);
    EXPECT_EQ(board->StarAmount(), 1);
    // The late star still plays its sound when touched, but the board does not count it.
    EXPECT_EQ(Played("star").size(), 2u);
}

TEST_F(GameLevelTest, StarsTurnThirtyDegreesASecondAndTraysKeepTheirWorldRotation) {
    GameObject* parent = scene.CreateGameObject("Spinner");
    GameObject* trayObject = scene.CreateGameObject("Tray", parent->transform());
    trayObject->transform()->SetEulerAngles({0.0f, 0.0f, 15.0f});
    trayObject->AddComponent<Tray>();
    const glm::quat held = trayObject->transform()->rotation();
    // Two frame rates give the same turn only if the star scales it by the frame time.
    for (float fps : {30.0f, 60.0f}) {
        SCOPED_TRACE(fps);
        GameObject* s = scene.CreateGameObject("Star");
        s->transform()->SetEulerAngles({0.0f, 0.0f, 90.0f});  // its own up points along -X
        s->AddComponent<Star>();
        const glm::quat start = s->transform()->rotation();
        for (int i = 0; i < static_cast<int>(fps); ++i) {
            // Turning the parent would drag the tray along, so it must restore its world rotation
            // in each frame.
            parent->transform()->Rotate({0.0f, 7.0f, 3.0f});
            scene.Tick(1.0f / fps);
        }
        // Multiplying on the right turns about the star's own up axis. Here that axis points along
        // -X, so a turn about world up would give a different result.
        const glm::quat expected = start * glm::angleAxis(glm::radians(30.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        EXPECT_NEAR(std::abs(glm::dot(s->transform()->rotation(), expected)), 1.0f, 1e-4f);
        EXPECT_NEAR(std::abs(glm::dot(trayObject->transform()->rotation(), held)), 1.0f, 1e-5f);
        Object::DestroyImmediate(s);
    }
}

}  // namespace
}  // namespace Ondrel::Game::Testing
