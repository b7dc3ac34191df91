/*
 * Checks delayed calls by name: a function is registered under a key and a name, Invoke schedules
 * it, and the scene's frames run it once its delay in scaled game time has passed. Registration
 * has to come before Invoke, and the key can be a component or any other address.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Invoker.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace Engine;

namespace {

// Records the game time of each call and, while again is set, schedules itself anew from inside
// the call. Awake registers the function, so a Retrier on an active object can be invoked as soon
// as it is made.
struct Retrier : Component {
    std::vector<double> calls;
    bool again = false;
    void Awake() override {
        Invoker::Register(this, "Load", [this] {
            calls.push_back(Time::time());
            if (again) Invoker::Invoke(this, "Load", 2.0);
        });
    }
};

class InvokerTest : public ::testing::Test {
protected:
    Retrier* Make() { return scene.CreateGameObject("r")->AddComponent<Retrier>(); }
    Scene scene;
};

TEST_F(InvokerTest, RunsOnceAfterScaledDelayAndCanChainItself) {
    Retrier* r = Make();
    r->again = true;
    Invoker::Invoke(r, "Load", 2.0);
    EXPECT_TRUE(Invoker::IsInvoking(r, "Load"));
    scene.Advance(1.9f, 0.1f);
    EXPECT_TRUE(r->calls.empty());
    scene.Advance(0.2f, 0.1f);
    ASSERT_EQ(r->calls.size(), 1u);
    // Due on the twentieth frame of 0.1 s; the tolerance covers the rounding of the summed steps.
    EXPECT_NEAR(r->calls[0], 2.0, 1e-6);
    // The method scheduled itself again from inside its own call.
    EXPECT_TRUE(Invoker::IsInvoking(r, "Load"));
    r->again = false;
    // The chained call is due near 4.0 and the clock stands at 2.1, so 2 s more reach it; with
    // again off the chain ends there.
    scene.Advance(2.0f, 0.1f);
    EXPECT_EQ(r->calls.size(), 2u);

    // Half time scale: 2 s of game time take 4 s of frames.
    Time::SetTimeScale(0.5f);
    Invoker::Invoke(r, "Load", 2.0);
    // 3.8 s of frames give 1.9 s of game time, just short of the delay; 0.3 s more make 2.05.
    scene.Advance(3.8f, 0.1f);
    EXPECT_EQ(r->calls.size(), 2u);
    scene.Advance(0.3f, 0.1f);
    EXPECT_EQ(r->calls.size(), 3u);
    EXPECT_FALSE(Invoker::IsInvoking(r));
}

TEST_F(InvokerTest, CancelAndDestroyDropPendingCalls) {
    Retrier* a = Make();
    Retrier* b = Make();
    Invoker::Invoke(a, "Load", 1.0);
    Invoker::Invoke(b, "Load", 1.0);
    Invoker::CancelInvoke(a, "Load");
    EXPECT_FALSE(Invoker::IsInvoking(a, "Load"));
    Object::Destroy(b->gameObject());
    scene.Advance(2.0f, 0.1f);
    EXPECT_TRUE(a->calls.empty());
    // The component is gone by now and its list cannot be read, so the pending calls are asked
    // about instead.
    EXPECT_FALSE(Invoker::IsInvoking(b));
}

TEST_F(InvokerTest, ACallMayCancelAnotherDueInTheSameFrame) {
    int key = 0;
    std::vector<std::string> ran;
    Invoker::Register(&key, "First", [&] {
        ran.push_back("First");
        Invoker::CancelInvoke(&key, "Second");
    });
    Invoker::Register(&key, "Second", [&] { ran.push_back("Second"); });
    // Scheduled before First but due after it. Frames end at 0.33 and 0.67 s, so both fall due in
    // the second one, where First runs and must still stop Second.
    Invoker::Invoke(&key, "Second", 0.5);
    Invoker::Invoke(&key, "First", 0.4);
    scene.Tick(1.0f / 3.0f);
    scene.Tick(1.0f / 3.0f);
    EXPECT_EQ(ran, std::vector<std::string>{"First"});
    // The functions capture locals of this test, so they must be dropped before those go out of
    // scope.
    Invoker::Unregister(&key);
}

TEST_F(InvokerTest, UnknownNameIsLoggedAndNotScheduled) {
    Retrier* r = Make();
    LogCapture log;
    Invoker::Invoke(r, "Missing", 1.0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'Missing'"));
    EXPECT_FALSE(Invoker::IsInvoking(r));
}

}  // namespace
