#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/async/Async.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace Engine;

namespace {

class TaskTest : public ::testing::Test {
protected:
    void Frame() { scene.Tick(1.0f / 60.0f); }
    Scene scene;
    std::vector<std::string> trace;
};

Task<int> Add(int a, int b) {
    co_await Async::NextFrame();
    co_return a + b;
}

// Records, at each stage of the frame, which frame it is.
struct StageProbe : Component {
    std::vector<std::string>* trace = nullptr;
    void Update() override { trace->push_back("Update@" + std::to_string(Time::frameCount)); }
    void LateUpdate() override { trace->push_back("LateUpdate@" + std::to_string(Time::frameCount)); }
};

struct Worker : Component {
    int steps = 0;
    Task<> Loop() {
        for (;;) {
            co_await Async::NextFrame();
            ++steps;  // would touch freed memory after destruction if resumed
        }
    }
};

}  // namespace

TEST_F(TaskTest, StartsEagerlyAndAwaitsAnotherTask) {
    bool before = false, after = false;
    int result = 0;
    auto outer = [&]() -> Task<> {
        before = true;
        result = co_await Add(2, 3);
        after = true;
    };
    Task<> t = outer();
    EXPECT_TRUE(before);
    EXPECT_FALSE(after);
    Frame();
    Frame();
    EXPECT_TRUE(after);
    EXPECT_EQ(result, 5);
    EXPECT_TRUE(t.IsCompleted());
}

TEST_F(TaskTest, AwaitablesResumeAtTheirStage) {
    auto* probe = scene.CreateGameObject("p")->AddComponent<StageProbe>();
    probe->trace = &trace;
    Frame();  // frame 1: Start ran; now frame 2 on
    trace.clear();
    auto waitNext = [&]() -> Task<> {
        co_await Async::NextFrame();
        trace.push_back("next@" + std::to_string(Time::frameCount));
    };
    auto waitEnd = [&]() -> Task<> {
        co_await Async::EndOfFrame();
        trace.push_back("end@" + std::to_string(Time::frameCount));
    };
    waitNext().Forget();
    waitEnd().Forget();
    Frame();  // frame 2
    EXPECT_EQ(trace, (std::vector<std::string>{"Update@2", "next@2", "LateUpdate@2", "end@2"}));
}

TEST_F(TaskTest, DelaysFollowScaledAndUnscaledTime) {
    bool scaled = false, unscaled = false, ms = false;
    auto c1 = [&]() -> Task<> {
        co_await Async::Delay(0.5);
        scaled = true;
    };
    c1().Forget();
    auto c2 = [&]() -> Task<> {
        co_await Async::DelayUnscaled(0.5);
        unscaled = true;
    };
    c2().Forget();
    auto c3 = [&]() -> Task<> {
        co_await Async::DelayMs(250);
        ms = true;
    };
    c3().Forget();
    Time::timeScale = 0.5f;
    scene.Advance(0.5f, 0.05f);  // 0.5 s real, 0.25 s game
    EXPECT_TRUE(unscaled);
    EXPECT_TRUE(ms);
    EXPECT_FALSE(scaled);
    scene.Advance(0.5f, 0.05f);
    EXPECT_TRUE(scaled);
}

TEST_F(TaskTest, WaitUntilChecksOncePerFrame) {
    int checks = 0;
    bool flag = false, done = false;
    auto c4 = [&]() -> Task<> {
        co_await Async::WaitUntil([&] {
            ++checks;
            return flag;
        });
        done = true;
    };
    c4().Forget();
    Frame();
    Frame();
    EXPECT_EQ(checks, 3);  // once at the await, once per frame
    flag = true;
    Frame();
    EXPECT_TRUE(done);
}

TEST_F(TaskTest, CancellationThrowsOrReportsAsTheAwaiterChooses) {
    CancellationTokenSource cts;
    bool threwCancel = false, ranOn = false, reported = false;
    auto c5 = [&]() -> Task<> {
        try {
            co_await Async::Delay(10, cts.Token());
            ranOn = true;
        } catch (const OperationCanceledException&) {
            threwCancel = true;
        }
    };
    c5().Forget();
    auto c6 = [&]() -> Task<> { reported = co_await Async::Delay(10, cts.Token()).SuppressCancellationThrow(); };
    c6().Forget();
    LogCapture log;
    // A forgotten task that ends by cancellation is not an error.
    auto c7 = [&]() -> Task<> {
        co_await Async::Delay(10, cts.Token());
        ranOn = true;
    };
    c7().Forget();
    Frame();
    cts.Cancel();
    Frame();
    EXPECT_TRUE(threwCancel);
    EXPECT_TRUE(reported);
    EXPECT_FALSE(ranOn);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(TaskTest, ExceptionInForgottenTaskIsLoggedAndEndsOnlyThatTask) {
    LogCapture log;
    bool otherRan = false;
    auto c8 = [&]() -> Task<> {
        co_await Async::NextFrame();
        throw std::runtime_error("kaputt");
    };
    c8().Forget();
    auto c9 = [&]() -> Task<> {
        co_await Async::NextFrame();
        otherRan = true;
    };
    c9().Forget();
    Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "kaputt"));
    EXPECT_TRUE(otherRan);
}

TEST_F(TaskTest, AwaitedExceptionReachesTheAwaiterAndIsNotLogged) {
    LogCapture log;
    std::string caught;
    auto failing = []() -> Task<int> {
        co_await Async::NextFrame();
        throw std::runtime_error("bad load");
    };
    auto c10 = [&]() -> Task<> {
        try {
            co_await failing();
        } catch (const std::exception& e) {
            caught = e.what();
        }
    };
    c10().Forget();
    Frame();
    EXPECT_EQ(caught, "bad load");
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(TaskTest, PostFromAnotherThreadRunsOnMainThreadNextFrame) {
    const auto mainId = std::this_thread::get_id();
    std::atomic<bool> posted{false};
    std::thread::id ranOn;
    std::thread t([&] {
        MainThread::Post([&] { ranOn = std::this_thread::get_id(); });
        posted = true;
    });
    t.join();
    EXPECT_TRUE(posted);
    EXPECT_EQ(ranOn, std::thread::id());
    Frame();
    EXPECT_EQ(ranOn, mainId);
}

TEST_F(TaskTest, RunOnThreadPoolResumesOnMainThreadWithResult) {
    const auto mainId = std::this_thread::get_id();
    int value = 0;
    std::thread::id workerId, resumedOn;
    std::atomic<bool> go{false};
    auto c11 = [&]() -> Task<> {
        value = co_await Async::RunOnThreadPool([&] {
            workerId = std::this_thread::get_id();
            while (!go.load()) std::this_thread::yield();
            return 42;
        });
        resumedOn = std::this_thread::get_id();
    };
    c11().Forget();
    // The job counts as running until it returns, whatever the frames do meanwhile.
    Frame();
    EXPECT_EQ(Async::WorkersRunning(), 1);
    go = true;
    for (int i = 0; i < 500 && value == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Frame();
    }
    EXPECT_EQ(value, 42);
    EXPECT_NE(workerId, mainId);
    EXPECT_EQ(resumedOn, mainId);
    // The count drops just after the result is published.
    for (int i = 0; i < 500 && Async::WorkersRunning() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(Async::WorkersRunning(), 0);
}

TEST_F(TaskTest, OwnerBoundTaskNeverResumesAfterItsComponentIsDestroyed) {
    auto* w = scene.CreateGameObject("w")->AddComponent<Worker>();
    w->Loop().Forget();
    Frame();
    Frame();
    EXPECT_EQ(w->steps, 2);
    Object::Destroy(w->gameObject());
    Frame();  // resumes once more (destroy takes effect at frame end), then the object goes
    Frame();
    Frame();  // under ASan, a resumption here would be a use after free
    EXPECT_EQ(TaskScheduler::Current().pendingCount(), 0u);
}

TEST_F(TaskTest, AwaitingATaskWhoseOwnerDiedSeesCancellation) {
    auto* w = scene.CreateGameObject("w")->AddComponent<Worker>();
    bool canceled = false;
    auto c12 = [&]() -> Task<> {
        try {
            co_await w->Loop();
        } catch (const OperationCanceledException&) {
            canceled = true;
        }
    };
    c12().Forget();
    Frame();
    Object::DestroyImmediate(w->gameObject());
    Frame();
    EXPECT_TRUE(canceled);
}

TEST_F(TaskTest, CompletionSourceBridgesCallbacks) {
    TaskCompletionSource<std::string> tcs;
    std::string got;
    auto c13 = [&]() -> Task<> { got = co_await tcs.GetTask(); };
    c13().Forget();
    EXPECT_TRUE(got.empty());
    EXPECT_TRUE(tcs.TrySetResult(std::string("ready")));
    EXPECT_FALSE(tcs.TrySetResult(std::string("again")));
    EXPECT_EQ(got, "ready");
}

TEST(TaskShutdownTest, ClosingASceneEndsWaitingTasksWithoutLeaks) {
    bool resumed = false;
    {
        Scene scene;
        auto c14 = [&]() -> Task<> {
            co_await [](double s) -> Task<> { co_await Async::Delay(s); }(100.0);
            resumed = true;
        };
        c14().Forget();
        scene.Tick(0.0f);
    }
    EXPECT_FALSE(resumed);  // LeakSanitizer checks that both frames were freed
}
