#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <mutex>
#include <set>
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
    void Update() override { trace->push_back("Update@" + std::to_string(Time::frameCount())); }
    void LateUpdate() override { trace->push_back("LateUpdate@" + std::to_string(Time::frameCount())); }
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
        trace.push_back("next@" + std::to_string(Time::frameCount()));
    };
    auto waitEnd = [&]() -> Task<> {
        co_await Async::EndOfFrame();
        trace.push_back("end@" + std::to_string(Time::frameCount()));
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
    Time::SetTimeScale(0.5f);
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
    ThreadPoolExecutor pool(2);
    Executor::Installed installed(pool);
    int value = 0;
    std::thread::id workerId, resumedOn;
    std::promise<void> go;
    auto c11 = [&]() -> Task<> {
        // Awaiters are named first: g++ 12 destroys temporaries inside a co_await operand twice.
        auto job = Async::RunOnThreadPool([&, released = go.get_future().share()] {
            workerId = std::this_thread::get_id();
            released.wait();
            return 42;
        });
        value = co_await job;
        resumedOn = std::this_thread::get_id();
    };
    c11().Forget();
    // The job counts as running until it returns, whatever the frames do meanwhile.
    Frame();
    EXPECT_EQ(Async::WorkersRunning(), 1);
    EXPECT_EQ(value, 0);
    go.set_value();
    // Shutting down finishes the job handed over and joins the threads.
    pool.Shutdown();
    EXPECT_EQ(Async::WorkersRunning(), 0);
    Frame();
    EXPECT_EQ(value, 42);
    EXPECT_NE(workerId, mainId);
    EXPECT_EQ(resumedOn, mainId);
}

// With no executor installed the job runs inline, and the task resumes at the next update
// stage: the same frame on every machine.
TEST_F(TaskTest, RunOnThreadPoolWithoutAnExecutorFinishesInAKnownFrame) {
    const auto mainId = std::this_thread::get_id();
    std::thread::id workerId;
    int value = 0;
    auto load = [&]() -> Task<> {
        value = co_await Async::RunOnThreadPool([&] {
            workerId = std::this_thread::get_id();
            return 7;
        });
    };
    load().Forget();
    EXPECT_EQ(workerId, mainId);
    EXPECT_EQ(value, 0);  // resumes at a frame stage, never inside the await
    Frame();
    EXPECT_EQ(value, 7);
    EXPECT_EQ(Async::WorkersRunning(), 0);
}

TEST(ExecutorTest, TheInstalledExecutorHoldsForItsScopeOnly) {
    InlineExecutor outer, inner;
    Executor& fallback = Executor::Current();
    {
        Executor::Installed a(outer);
        EXPECT_EQ(&Executor::Current(), &outer);
        {
            Executor::Installed b(inner);
            EXPECT_EQ(&Executor::Current(), &inner);
        }
        EXPECT_EQ(&Executor::Current(), &outer);
    }
    EXPECT_EQ(&Executor::Current(), &fallback);
}

// Many jobs on a small pool: all run, on at most its threads, and none after the shutdown
// returns; a job submitted after the shutdown runs on the caller.
TEST(ExecutorTest, ThePoolRunsEveryJobOnItsThreadsAndJoinsThem) {
    std::atomic<int> ran{0};
    std::mutex m;
    std::set<std::thread::id> threads;
    ThreadPoolExecutor pool(2);
    EXPECT_EQ(pool.threadCount(), 2u);
    for (int i = 0; i < 100; ++i)
        pool.Submit([&] {
            {
                std::lock_guard lock(m);
                threads.insert(std::this_thread::get_id());
            }
            ran.fetch_add(1);
        });
    pool.Shutdown();
    EXPECT_EQ(ran.load(), 100);
    EXPECT_LE(threads.size(), 2u);
    EXPECT_FALSE(threads.count(std::this_thread::get_id()));
    std::thread::id late;
    pool.Submit([&] { late = std::this_thread::get_id(); });
    EXPECT_EQ(late, std::this_thread::get_id());
    EXPECT_GE(ThreadPoolExecutor::DefaultThreadCount(), 1u);
    EXPECT_LE(ThreadPoolExecutor::DefaultThreadCount(), 2u);
}

// The sliced executor runs nothing until asked, then at least one job per call, in order; jobs
// submitted during a call wait for the next one.
TEST(ExecutorTest, TheSlicedExecutorRunsQueuedJobsWhenTheFrameAsks) {
    FrameSlicedExecutor sliced;
    std::vector<int> order;
    for (int i = 0; i < 3; ++i)
        sliced.Submit([&, i] {
            order.push_back(i);
            sliced.Submit([&, i] { order.push_back(10 + i); });
        });
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(sliced.RunFor(0.0), 1u);  // no budget: still one
    EXPECT_EQ(order, (std::vector<int>{0}));
    EXPECT_EQ(sliced.RunFor(10.0), 3u);  // 1, 2 and what 0 added; not what they add
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 10}));
    sliced.RunAll();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 10, 11, 12}));
    EXPECT_EQ(sliced.pendingCount(), 0u);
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
