/*
 * Feeds pointer and SDL events to the InputSystem and checks the fingers it then exposes. Events
 * wait until the next Frame(), which ticks the scene by 1/60 s, so each test queues input, runs a
 * frame and only then reads state. A released finger stays listed for the frame that reports its
 * up and is gone one frame later. FingerFilter selects from that same list.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/input/FingerFilter.h"
#include "engine/input/InputSystem.h"

using namespace Engine;

namespace {

class FingerTest : public ::testing::Test {
protected:
    // Pins the size because SDL positions are converted with it: the y axis is flipped by the
    // height and touches are scaled by both sides.
    void SetUp() override { Screen::SetSize(1920, 1080); }
    void TearDown() override {}
    void Frame() { scene.Tick(1.0f / 60.0f); }
    // Reduces fingers to their indices so that a whole selection can be compared in one go, order
    // included.
    std::vector<int> Indices(const std::vector<Finger*>& fingers) {
        std::vector<int> out;
        for (Finger* f : fingers) out.push_back(f->index);
        return out;
    }

    Scene scene;
    InputSystem& input = scene.System<InputSystem>();
};

}  // namespace

TEST_F(FingerTest, FingerLivesFromDownToTheFrameAfterUp) {
    std::vector<std::string> events;
    InputSystem::onFingerDown() += [&](Finger& f) { events.push_back("down " + std::to_string(f.index)); };
    InputSystem::onFingerUp() += [&](Finger& f) { events.push_back("up " + std::to_string(f.index)); };

    input.PointerDown(0, {100, 100});
    EXPECT_TRUE(input.fingers().empty());  // takes effect when the frame begins
    Frame();
    ASSERT_EQ(input.fingers().size(), 1u);
    Finger* f = input.fingers()[0];
    EXPECT_TRUE(f->isDown && f->down && !f->up);

    input.PointerMove(0, {130, 90});
    Frame();
    EXPECT_FALSE(f->down);
    EXPECT_EQ(f->startScreenPosition, glm::vec2(100, 100));
    // The last position is that of the previous frame, so the delta is (130 - 100, 90 - 100) =
    // (30, -10).
    EXPECT_EQ(f->lastScreenPosition, glm::vec2(100, 100));
    EXPECT_EQ(f->screenPosition, glm::vec2(130, 90));
    EXPECT_EQ(f->ScreenDelta(), glm::vec2(30, -10));
    // Age starts at zero in the frame of the down, so one frame later it is a single time step.
    EXPECT_NEAR(f->age, 1.0f / 60.0f, 1e-5f);

    input.PointerUp(0, {140, 90});
    Frame();
    EXPECT_TRUE(f->up && !f->isDown);
    EXPECT_TRUE(f->tapped);  // short and close to where it started
    Frame();
    EXPECT_TRUE(input.fingers().empty());
    EXPECT_EQ(events, (std::vector<std::string>{"down 0", "up 0"}));
}

TEST_F(FingerTest, TapNeedsAShortPressThatBarelyMoves) {
    // One press: how many frames it is held, how far it has moved sideways at release, and whether
    // that makes a tap.
    struct Case {
        int holdFrames;
        float moveX;
        bool tapped;
    } cases[] = {{1, 0, true}, {30, 0, false}, {1, 200, false}, {1, 40, true}};
    // At 60 frames a second, 30 frames are half a second, which is too long for a tap. A move of
    // 40 stays within the tolerance and one of 200 does not.
    for (const Case& c : cases) {
        input.PointerDown(3, {500, 500});
        Frame();
        // Starts at 1 because the frame after the down already counts as held.
        for (int i = 1; i < c.holdFrames; ++i) Frame();
        input.PointerUp(3, {500 + c.moveX, 500});
        Frame();
        Finger* f = input.FindFinger(3);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->tapped, c.tapped) << c.holdFrames << " frames, moved " << c.moveX;
        // Lets the lifted finger leave the list, so the next case starts a new one under the same
        // index.
        Frame();
    }
}

TEST_F(FingerTest, StartedOverGuiAsksTheUiWhereItWentDown) {
    input.isOverGui = [](glm::vec2 p) { return p.x < 200; };
    input.PointerDown(0, {100, 100});
    input.PointerDown(1, {900, 100});
    Frame();
    EXPECT_TRUE(input.FindFinger(0)->startedOverGui);
    EXPECT_FALSE(input.FindFinger(1)->startedOverGui);
    input.PointerMove(1, {50, 100});  // moving over the UI later does not change where it started
    Frame();
    EXPECT_FALSE(input.FindFinger(1)->startedOverGui);
}

TEST_F(FingerTest, FilterDefaultsPassEveryFingerAndOptionsNarrowIt) {
    input.isOverGui = [](glm::vec2 p) { return p.x < 200; };
    input.PointerDown(0, {100, 100});  // over the UI
    input.PointerDown(1, {900, 100});
    input.PointerDown(2, {950, 100});
    Frame();
    // Keeps finger 2 in the list as an up finger for the checks below, which all run within this
    // one frame.
    input.PointerUp(2, {950, 100});
    Frame();

    FingerFilter all;
    EXPECT_EQ(Indices(all.GetFingers(input)), (std::vector<int>{0, 1, 2}));

    FingerFilter noGui;
    noGui.ignoreStartedOverGui = true;
    EXPECT_EQ(Indices(noGui.GetFingers(input)), (std::vector<int>{1, 2}));

    FingerFilter noUp;
    noUp.ignoreUpFingers = true;
    EXPECT_EQ(Indices(noUp.GetFingers(input)), (std::vector<int>{0, 1}));
    EXPECT_EQ(Indices(all.GetFingers(input, true)), (std::vector<int>{0, 1}));  // asked for one call

    FingerFilter two;
    two.requiredFingerCount = 2;
    // The count is compared after the other options and is all or nothing: three fingers give an
    // empty result, not the first two. Ignoring the up finger leaves exactly two, which matches.
    EXPECT_TRUE(two.GetFingers(input).empty());  // three pass the rest of the filter
    two.ignoreUpFingers = true;
    EXPECT_EQ(Indices(two.GetFingers(input)), (std::vector<int>{0, 1}));

    FingerFilter manual;
    manual.mode = FingerFilter::Mode::ManuallyAddedFingers;
    manual.AddFinger(input.FindFinger(1));
    EXPECT_EQ(Indices(manual.GetFingers(input)), (std::vector<int>{1}));
    input.PointerUp(1, {900, 100});
    // The first frame reports the up and the second removes the finger; only then can index 1 go
    // to a new one.
    Frame();
    Frame();
    input.PointerDown(1, {900, 100});  // a new finger that reuses the index is not the added one
    Frame();
    EXPECT_TRUE(manual.GetFingers(input).empty());
}

TEST_F(FingerTest, SdlMouseIsFingerZeroAndTouchesTakeFreeIndices) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 80;  // from the top in window coordinates
    EXPECT_TRUE(input.HandleSdlEvent(e));
    SDL_Event t{};
    t.type = SDL_FINGERDOWN;
    t.tfinger.fingerId = 77;
    t.tfinger.x = 0.5f;
    t.tfinger.y = 0.25f;
    input.HandleSdlEvent(t);
    SDL_Event synthetic = e;  // SDL's mouse copy of a touch
    synthetic.button.which = SDL_TOUCH_MOUSEID;
    synthetic.button.x = 900;
    input.HandleSdlEvent(synthetic);
    SDL_Event touchCopy = t;  // SDL's touch copy of the mouse
    touchCopy.tfinger.touchId = SDL_MOUSE_TOUCHID;
    touchCopy.tfinger.fingerId = 5;
    input.HandleSdlEvent(touchCopy);
    Frame();
    // Two fingers, not more: both copies were ignored. Had the mouse copy been taken, finger 0
    // could have ended up at x 900.
    ASSERT_EQ(input.fingers().size(), 2u);
    // SDL counts y from the top, the input system from the bottom: 1080 - 80 = 1000. Touch
    // positions are fractions of the window: 0.5 * 1920 = 960 and 1080 - 0.25 * 1080 = 810.
    EXPECT_EQ(input.FindFinger(0)->screenPosition, glm::vec2(100, 1000));
    EXPECT_EQ(input.FindFinger(1)->screenPosition, glm::vec2(960, 810));

    // The event still carries fingerId 77, which has to lead back to the index given out at the
    // down.
    t.type = SDL_FINGERUP;
    input.HandleSdlEvent(t);
    e.type = SDL_MOUSEBUTTONUP;
    input.HandleSdlEvent(e);
    Frame();
    EXPECT_TRUE(input.FindFinger(0)->up);
    EXPECT_TRUE(input.FindFinger(1)->up);
}

TEST_F(FingerTest, PausingTheAppLiftsEveryFinger) {
    int ups = 0;
    InputSystem::onFingerUp() += [&](Finger&) { ++ups; };
    input.PointerDown(0, {10, 10});
    input.PointerDown(1, {20, 10});
    Frame();
    Application::SetPaused(true);
    // Resumes before any frame has run, so the lift must be remembered until the next one.
    Application::SetPaused(false);
    Frame();
    EXPECT_EQ(ups, 2);
    // A press this short and still would normally be a tap; one ended by a pause must not be.
    EXPECT_FALSE(input.FindFinger(0)->tapped || input.FindFinger(0)->isDown);
    Frame();
    EXPECT_TRUE(input.fingers().empty());
}
