#pragma once
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

#include "engine/async/Task.h"

namespace Engine {

// Turns a callback into a task: the task completes when SetResult (or SetException/SetCanceled)
// is called. The awaiting task resumes at once, inside that call.
template <typename T = void>
class TaskCompletionSource {
    struct State {
        std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
        std::exception_ptr error;
        bool done = false;
        detail::PromiseBase* waiter = nullptr;
    };

public:
    TaskCompletionSource() : _state(std::make_shared<State>()) {}

    Task<T> GetTask() const {
        std::shared_ptr<State> s = _state;
        return Wait(std::move(s));
    }
    bool IsCompleted() const { return _state->done; }

    template <typename U = T>
    requires(!std::is_void_v<U>) bool TrySetResult(U v) {
        if (_state->done) return false;
        _state->value.emplace(std::move(v));
        Finish();
        return true;
    }
    bool TrySetResult() requires std::is_void_v<T> {
        if (_state->done) return false;
        Finish();
        return true;
    }
    bool TrySetException(std::exception_ptr e) {
        if (_state->done) return false;
        _state->error = std::move(e);
        Finish();
        return true;
    }
    bool TrySetCanceled() { return TrySetException(std::make_exception_ptr(OperationCanceledException{})); }
    // Ends the waiting task and those awaiting it without running any more of them (their
    // scene is closing). The source counts as completed.
    void Abandon() {
        if (_state->done) return;
        _state->done = true;
        _state->error = std::make_exception_ptr(OperationCanceledException{});
        if (auto* w = std::exchange(_state->waiter, nullptr)) detail::Abandon(*w, false);
    }

private:
    struct Awaiter {
        explicit Awaiter(std::shared_ptr<State> s) : state(std::move(s)) {}
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->done; }
        template <detail::TaskPromise P>
        void await_suspend(std::coroutine_handle<P> h) noexcept {
            state->waiter = &h.promise();
        }
        void await_resume() const {}
    };
    static Task<T> Wait(std::shared_ptr<State> state) {
        co_await Awaiter(state);
        if (state->error) std::rethrow_exception(state->error);
        if constexpr (!std::is_void_v<T>) co_return std::move(*state->value);
    }
    void Finish() {
        _state->done = true;
        if (auto* w = std::exchange(_state->waiter, nullptr)) detail::Resume(*w);
    }
    std::shared_ptr<State> _state;
};

}  // namespace Engine
