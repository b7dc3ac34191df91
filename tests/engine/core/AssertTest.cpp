// The checks of this file are on whatever the build: the macros are what is tested.
#define ONDREL_ASSERTS 1

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

using namespace Engine;

namespace {

struct Failed {
    Assert::Failure failure;
};

void Throw(const Assert::Failure& failure) { throw Failed{failure}; }

TEST(Assert, AFailedCheckGoesToTheInstalledHandlerWithWhereItFailed) {
    Assert::ScopedHandler handler(&Throw);
    int evaluated = 0;
    ONDREL_ASSERT(++evaluated == 1, "holds");
    try {
        ONDREL_ASSERT(evaluated == 2, "counted " + std::to_string(evaluated));
        ADD_FAILURE() << "the check passed";
    } catch (const Failed& f) {
        EXPECT_STREQ(f.failure.file, "tests/engine/core/AssertTest.cpp");
        EXPECT_GT(f.failure.line, 0);
        EXPECT_EQ(f.failure.message, "counted 1");
        EXPECT_EQ(Assert::Describe(f.failure).rfind("tests/engine/core/AssertTest.cpp:", 0), 0u)
            << Assert::Describe(f.failure);
        EXPECT_NE(Assert::Describe(f.failure).find("counted 1 (evaluated == 2)"), std::string::npos);
    }
}

// A contract error thrown inside a hook is only written to the log: the line says where.
TEST(Assert, ALogicErrorThatAHookThrowsIsLoggedWithItsFileAndLine) {
    ASSERT_EQ(Scene::Active(), nullptr);
    LogCapture log;
    Scene::SafeCall([] { GameObject::Create("orphan"); });
    ASSERT_EQ(log.Count(LogLevel::Exception), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "engine/core/GameObject.cpp:")) << log.Entries()[0].text;
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "no active scene"));
}

TEST(Assert, AScenePartOffTheMainThreadIsCaughtWhereAssertsAreOn) {
    EXPECT_TRUE(Assert::OnMainThread());
    Scene scene;
    std::vector<Assert::Failure> caught;
    {
        Assert::ScopedHandler handler(&Throw);
        std::thread worker([&] {
            EXPECT_FALSE(Assert::OnMainThread());
            try {
                scene.Tick(0.0f);
            } catch (const Failed& f) {
                caught.push_back(f.failure);
            }
        });
        worker.join();
    }
    scene.Tick(0.0f);  // on the main thread: no failure
    if (!Assert::CompiledIntoEngine()) {
        // This file turns the checks on for itself; the engine's follow its build.
        EXPECT_TRUE(caught.empty());
        return;
    }
    ASSERT_EQ(caught.size(), 1u);
    EXPECT_STREQ(caught[0].file, "engine/core/Scene.cpp");
    EXPECT_EQ(caught[0].message, "a scene is for the main thread only");
}

}  // namespace
