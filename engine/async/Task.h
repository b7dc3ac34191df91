#pragma once
#include <concepts>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include "engine/async/Coroutine.h"

#include "engine/core/Object.h"

namespace Engine {

// Thrown into an awaiting task when the wait it was in was cancelled (by a token, or because the
// object that owns the awaited task was destroyed). Forgotten tasks that end this way are quiet.
struct OperationCanceledException : std::exception {
    const char* what() const noexcept override { return "the operation was canceled"; }
};

namespace detail {

// State shared by every task coroutine. The frame is freed once both the coroutine has finished
// (or was abandoned) and no Task handle refers to it.
struct PromiseBase {
    std::coroutine_handle<> self;
    PromiseBase* continuation = nullptr;  // the task awaiting this one
    std::exception_ptr exception;
    std::shared_ptr<ObjectLife> owner;  // set for coroutines started by an engine object
    int refs = 2;                       // the running coroutine + the Task handle
    bool done = false;
    bool forgotten = false;
    bool handleDropped = false;
    bool observed = false;
    bool canceled = false;

    bool OwnerAlive() const { return !owner || owner->alive; }
    void ReportUnobserved();
    // Drops one reference; frees the frame at zero. Returns true when freed.
    bool Release();
};

// Resumes a suspended task coroutine, or abandons it when its owner is gone.
void Resume(PromiseBase& p);
// Ends a suspended coroutine without running any more of it. With `resumeParent`, the task
// awaiting it sees an OperationCanceledException; without (shutdown), the parent is ended too.
void Abandon(PromiseBase& p, bool resumeParent);

template <typename P>
concept TaskPromise = std::derived_from<P, PromiseBase>;

// Lambda closures are incomplete inside their own body: test completeness first.
template <typename T>
concept Complete = requires {
    sizeof(T);
};
template <typename T>
concept IsEngineObject = Complete<std::remove_cvref_t<T>> && std::derived_from<std::remove_cvref_t<T>, Object>;
template <typename T>
concept IsEngineObjectPointer =
    std::is_pointer_v<std::remove_cvref_t<T>> && IsEngineObject<std::remove_pointer_t<std::remove_cvref_t<T>>>;

struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <typename P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
        PromiseBase& p = h.promise();
        p.done = true;
        PromiseBase* parent = p.continuation;
        if (!parent && (p.forgotten || p.handleDropped)) p.ReportUnobserved();
        p.Release();  // may free this frame: touch nothing of it below
        if (!parent) return std::noop_coroutine();
        if (!parent->OwnerAlive()) {
            Abandon(*parent, true);
            return std::noop_coroutine();
        }
        return parent->self;
    }
    void await_resume() const noexcept {}
};

template <typename Derived>
struct PromiseCommon : PromiseBase {
    PromiseCommon() = default;
    // A member coroutine of an engine object (or one taking it first) is bound to that object:
    // it never resumes after the object is destroyed.
    template <typename Self, typename... Args>
    requires IsEngineObject<Self> PromiseCommon(Self& self, Args&&...) { owner = self.Life(); }
    template <typename Self, typename... Args>
    requires IsEngineObject<Self> PromiseCommon(Self* const& self, Args&&...) {
        if (self) owner = self->Life();
    }
    template <typename First, typename... Args>
    requires(!IsEngineObject<First> && !IsEngineObjectPointer<First>) PromiseCommon(First&&, Args&&...) {}

    std::suspend_never initial_suspend() noexcept {
        self = std::coroutine_handle<Derived>::from_promise(static_cast<Derived&>(*this));
        return {};
    }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() {
        exception = std::current_exception();
        try {
            std::rethrow_exception(exception);
        } catch (const OperationCanceledException&) {
            canceled = true;
        } catch (...) {
        }
    }
};

}  // namespace detail

// Compiler note (g++ 12): that compiler can destroy temporaries made inside a co_await operand
// twice: a brace-initialised awaiter (`co_await Waiter{x}`) or arguments built in place for the
// awaited call (`co_await Load(std::string(key))`). Name the awaited task or awaiter first
// (`auto t = Load(key); co_await t;`) whenever its operand makes such temporaries.
//
// An asynchronous operation. Coroutines returning Task start at once and run until their first
// suspension; await one with co_await, or call Forget() to let it run on with nobody waiting.
// Everything resumes on the main thread at frame boundaries.
template <typename T = void>
class Task;

namespace detail {

template <typename T>
struct ResultPromise : PromiseCommon<ResultPromise<T>> {
    using PromiseCommon<ResultPromise<T>>::PromiseCommon;
    std::optional<T> value;
    Task<T> get_return_object();
    template <typename U>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
    T& Get() { return *value; }
    T Take() { return std::move(*value); }
};

template <>
struct ResultPromise<void> : PromiseCommon<ResultPromise<void>> {
    using PromiseCommon<ResultPromise<void>>::PromiseCommon;
    Task<void> get_return_object();
    void return_void() {}
    void Get() {}
    void Take() {}
};

// What every Task holds: one reference to its coroutine frame.
template <typename T>
class TaskBase {
public:
    using promise_type = ResultPromise<T>;

    TaskBase() = default;
    TaskBase(TaskBase&& o) noexcept : _p(std::exchange(o._p, nullptr)) {}
    TaskBase& operator=(TaskBase&& o) noexcept {
        if (this != &o) {
            Drop();
            _p = std::exchange(o._p, nullptr);
        }
        return *this;
    }
    ~TaskBase() { Drop(); }

    bool IsValid() const { return _p != nullptr; }
    bool IsCompleted() const { return _p && _p->done; }
    bool IsFaulted() const { return _p && _p->done && _p->exception && !_p->canceled; }
    bool IsCanceled() const { return _p && _p->done && _p->canceled; }
    // The result of a completed task; rethrows its exception.
    decltype(auto) Result() {
        _p->observed = true;
        if (_p->exception) std::rethrow_exception(_p->exception);
        return _p->Get();
    }
    // Lets the task run on with nobody awaiting it; an exception escaping it is logged.
    void Forget() {
        if (!_p) return;
        _p->forgotten = true;
        if (_p->done && !_p->observed) _p->ReportUnobserved();
        std::exchange(_p, nullptr)->Release();
    }

    auto operator co_await() && noexcept { return Awaiter{_p}; }
    auto operator co_await() & noexcept { return Awaiter{_p}; }

protected:
    explicit TaskBase(promise_type* p) : _p(p) {}

private:
    void Drop() {
        if (!_p) return;
        _p->handleDropped = true;
        if (_p->done && !_p->observed) _p->ReportUnobserved();
        std::exchange(_p, nullptr)->Release();
    }
    struct Awaiter {
        promise_type* p;
        bool await_ready() const noexcept { return !p || p->done; }
        template <typename P>
        void await_suspend(std::coroutine_handle<P> h) noexcept {
            p->continuation = &h.promise();
        }
        T await_resume() {
            p->observed = true;
            if (p->exception) std::rethrow_exception(p->exception);
            return p->Take();
        }
    };
    promise_type* _p = nullptr;
};

}  // namespace detail

template <typename T>
class [[nodiscard]] Task : public detail::TaskBase<T> {
public:
    Task() = default;
    static Task FromResult(T v);

private:
    friend struct detail::ResultPromise<T>;
    explicit Task(detail::ResultPromise<T>* p) : detail::TaskBase<T>(p) {}
};

template <>
class [[nodiscard]] Task<void> : public detail::TaskBase<void> {
public:
    Task() = default;
    static Task CompletedTask();

private:
    friend struct detail::ResultPromise<void>;
    explicit Task(detail::ResultPromise<void>* p) : detail::TaskBase<void>(p) {}
};

namespace detail {
template <typename T>
Task<T> ResultPromise<T>::get_return_object() {
    return Task<T>(this);
}
inline Task<void> ResultPromise<void>::get_return_object() { return Task<void>(this); }
}  // namespace detail

template <typename T>
Task<T> Task<T>::FromResult(T v) {
    co_return v;
}

inline Task<void> Task<void>::CompletedTask() { co_return; }

// Binds the running coroutine to an object: it will not resume after that object is destroyed.
struct BindOwner {
    explicit BindOwner(const Object* o) : object(o) {}
    const Object* object;
    bool await_ready() const noexcept { return false; }
    template <detail::TaskPromise P>
    bool await_suspend(std::coroutine_handle<P> h) const noexcept {
        h.promise().owner = object ? object->Life() : nullptr;
        return false;  // carry on at once
    }
    void await_resume() const noexcept {}
};

}  // namespace Engine
