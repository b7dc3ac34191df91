#include <gtest/gtest.h>

#include "engine/core/EngineContext.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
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

TEST(EngineContextTest, InstalledContextsNestAndPutBackTheOneBefore) {
    EngineContext& outer = EngineContext::Current();
    Time::SetTimeScale(0.5f);
    {
        TestSupport::FreshEngineContext inner;
        EXPECT_EQ(&EngineContext::Current(), &inner.context());
        EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
        Scene scene;
        scene.RunFrames(2);
        EXPECT_EQ(inner.context().time.frameCount, 2);
    }
    EXPECT_EQ(&EngineContext::Current(), &outer);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    EXPECT_EQ(Time::frameCount(), 0);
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
