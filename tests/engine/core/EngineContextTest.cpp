#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderSettings.h"
#include "tests/support/FreshEngineContext.h"

using namespace Engine;

// The clock belongs to whoever owns the frame loop: a scene built mid-run (the level tool's
// next attempt, a test's second scene) must not restart it, and one run's clock must not leak
// into another's.
TEST(EngineContextTest, ANewSceneLeavesTheClockRunning) {
    Scene first;
    first.RunFrames(3, 0.25f);
    Scene second;
    EXPECT_EQ(Time::frameCount(), 3);
    EXPECT_DOUBLE_EQ(Time::time(), 0.75);
    second.Tick(0.25f);
    EXPECT_EQ(Time::frameCount(), 4);
    EXPECT_DOUBLE_EQ(Time::unscaledTime(), 1.0);
}

// Every setting a run or a test may change lives in the installed context: a fresh one starts
// from the defaults whatever the one before holds, and the one before comes back untouched.
TEST(EngineContextTest, InstalledContextsNestAndPutBackTheOneBefore) {
    EngineContext& outer = EngineContext::Current();
    Time::SetTimeScale(0.5f);
    Screen::SetMetrics(1080, 2400, 405.0f, {0, 0, 90, 60});
    Application::SetHeadless(true);
    Application::Quit();
    QualitySettings::SetVSyncCount(0);
    RenderSettings::Current().shadowResolution = 256;
    InputSystem::settings().tapThreshold = 1.0f;
    Physics::SetQueriesHitTriggers(false);
    {
        TestSupport::FreshEngineContext inner;
        EXPECT_EQ(&EngineContext::Current(), &inner.context());
        EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
        EXPECT_EQ(Screen::width(), 1280);
        EXPECT_EQ(Screen::height(), 720);
        EXPECT_FLOAT_EQ(Screen::dpi(), 96.0f);
        EXPECT_EQ(Screen::safeArea(), glm::vec4(0, 0, 1280, 720));
        EXPECT_FALSE(Application::isHeadless());
        EXPECT_FALSE(Application::quitRequested());
        EXPECT_EQ(QualitySettings::vSyncCount(), 1);
        EXPECT_EQ(RenderSettings::Current().shadowResolution, 1024);
        EXPECT_FLOAT_EQ(InputSystem::settings().tapThreshold, 0.2f);
        EXPECT_TRUE(Physics::queriesHitTriggers());
        Scene scene;
        scene.RunFrames(2);
        EXPECT_EQ(inner.context().time.frameCount, 2);
    }
    EXPECT_EQ(&EngineContext::Current(), &outer);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::safeArea(), glm::vec4(0, 60, 1080, 2400 - 150));
    EXPECT_TRUE(Application::isHeadless());
    EXPECT_TRUE(Application::quitRequested());
    EXPECT_EQ(QualitySettings::vSyncCount(), 0);
    EXPECT_EQ(RenderSettings::Current().shadowResolution, 256);
    EXPECT_FLOAT_EQ(InputSystem::settings().tapThreshold, 1.0f);
    EXPECT_FALSE(Physics::queriesHitTriggers());
}

TEST(EngineContextTest, ResetGivesBackTheStartingClock) {
    Time::SetTimeScale(0.0f);
    Time::SetFixedDeltaTime(0.01f);
    Scene scene;
    scene.RunFrames(5);
    EngineContext::Current().Reset();
    const TimeState fresh;
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Time::time(), 0.0);
    EXPECT_EQ(Time::timeScale(), fresh.timeScale);
    EXPECT_EQ(Time::fixedDeltaTime(), fresh.fixedDeltaTime);
}
