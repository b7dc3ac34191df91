#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include "engine/async/CancellationToken.h"
#include "engine/async/Executor.h"
#include "engine/async/Task.h"
#include "engine/async/TaskScheduler.h"
#include "engine/core/Time.h"

namespace Engine {

// A wait on frame time. co_await it inside a Task coroutine. With a token, cancelling ends the
// wait by throwing OperationCanceledException into the task, or, after
// SuppressCancellationThrow(), by returning true from the co_await.
template <bool Throw>
class FrameWait {
public:
    FrameWait(WaitStage stage, std::function<bool()> ready, CancellationToken token, bool readyNow = false)
        : _stage(stage), _ready(std::move(ready)), _token(std::move(token)), _readyNow(readyNow) {}

    FrameWait<false> SuppressCancellationThrow() && {
        return FrameWait<false>(_stage, std::move(_ready), std::move(_token), _readyNow);
    }

    bool await_ready() {
        if (_token.IsCancellationRequested()) {
            _canceled = true;
            return true;
        }
        return _readyNow;
    }
    template <detail::TaskPromise P>
    void await_suspend(std::coroutine_handle<P> h) {
        TaskScheduler::Current().Add({&h.promise(), _stage, std::move(_ready), _token, &_canceled});
    }
    auto await_resume() {
        if constexpr (Throw) {
            if (_canceled) throw OperationCanceledException();
        } else {
            return _canceled;
        }
    }

private:
    template <bool>
    friend class FrameWait;
    WaitStage _stage;
    std::function<bool()> _ready;
    CancellationToken _token;
    bool _readyNow = false;
    bool _canceled = false;
};

namespace detail {
// Worker jobs started and not yet finished, for drivers that want frames to wait for them.
inline std::atomic<int> workersRunning{0};
}  // namespace detail

// Hands work to the installed executor (see Executor.h) and resumes the awaiting task on the
// main thread, at the update stage after the work is done. The wait is held by the scheduler like any other, so a scene
// that closes first ends the task cleanly; the worker only ever touches the shared result.
template <typename T>
class ThreadPoolWait {
public:
    explicit ThreadPoolWait(std::function<T()> work) : _state(std::make_shared<State>()) {
        _state->work = std::move(work);
    }
    bool await_ready() const noexcept { return false; }
    template <detail::TaskPromise P>
    void await_suspend(std::coroutine_handle<P> h) {
        TaskScheduler::Current().Add({&h.promise(),
                                      WaitStage::Update,
                                      [state = _state] { return state->done.load(std::memory_order_acquire); },
                                      {},
                                      nullptr});
        detail::workersRunning.fetch_add(1, std::memory_order_acq_rel);
        Executor::Current().Submit([state = _state] {
            try {
                if constexpr (std::is_void_v<T>)
                    state->work();
                else
                    state->value.emplace(state->work());
            } catch (...) {
                state->error = std::current_exception();
            }
            state->done.store(true, std::memory_order_release);
            detail::workersRunning.fetch_sub(1, std::memory_order_acq_rel);
        });
    }
    T await_resume() {
        if (_state->error) std::rethrow_exception(_state->error);
        if constexpr (!std::is_void_v<T>) return std::move(*_state->value);
    }

private:
    struct State {
        std::function<T()> work;
        std::conditional_t<std::is_void_v<T>, char, std::optional<T>> value{};
        std::exception_ptr error;
        std::atomic<bool> done{false};
    };
    std::shared_ptr<State> _state;
};

struct Async {
    // Scaled game time; the wait ends at the first update stage where enough time has passed.
    static FrameWait<true> Delay(double seconds, CancellationToken token = {}) {
        const double start = Time::time();
        return {WaitStage::Update, [start, seconds] { return Time::time() - start + 1e-9 >= seconds; },
                std::move(token)};
    }
    static FrameWait<true> DelayUnscaled(double seconds, CancellationToken token = {}) {
        const double start = Time::unscaledTime();
        return {WaitStage::Update, [start, seconds] { return Time::unscaledTime() - start + 1e-9 >= seconds; },
                std::move(token)};
    }
    // Milliseconds of scaled game time.
    static FrameWait<true> DelayMs(int milliseconds, CancellationToken token = {}) {
        return Delay(milliseconds / 1000.0, std::move(token));
    }
    static FrameWait<true> DelayMsUnscaled(int milliseconds, CancellationToken token = {}) {
        return DelayUnscaled(milliseconds / 1000.0, std::move(token));
    }
    // The update stage of the next frame.
    static FrameWait<true> NextFrame(CancellationToken token = {}) {
        const int64_t frame = Time::frameCount();
        return {WaitStage::Update, [frame] { return Time::frameCount() > frame; }, std::move(token)};
    }
    static FrameWait<true> Yield(CancellationToken token = {}) { return NextFrame(std::move(token)); }
    // After rendering, at the end of the current frame.
    static FrameWait<true> EndOfFrame(CancellationToken token = {}) {
        return {WaitStage::EndOfFrame, [] { return true; }, std::move(token)};
    }
    // Checked now and then once per frame at the update stage.
    static FrameWait<true> WaitUntil(std::function<bool()> predicate, CancellationToken token = {}) {
        const bool now = predicate();
        return {WaitStage::Update, std::move(predicate), std::move(token), now};
    }
    static FrameWait<true> WaitWhile(std::function<bool()> predicate, CancellationToken token = {}) {
        return WaitUntil([p = std::move(predicate)] { return !p(); }, std::move(token));
    }
    // Runs `work` on the installed executor; the task resumes on the main thread, at the update
    // stage.
    template <typename F>
    static auto RunOnThreadPool(F&& work) {
        using R = std::invoke_result_t<F>;
        return ThreadPoolWait<R>(std::function<R()>(std::forward<F>(work)));
    }
    // Worker jobs still running. A driver that ticks frames only while this is 0 makes loads take
    // the same number of frames however fast the machine is (the level checker does).
    static int WorkersRunning() { return detail::workersRunning.load(std::memory_order_acquire); }
};

}  // namespace Engine
