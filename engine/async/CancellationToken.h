#pragma once
#include <memory>

#include "engine/async/Task.h"
#include "engine/core/Event.h"

namespace Engine {

namespace detail {
struct CancellationState {
    bool canceled = false;
    Event<> onCancel;
};
}  // namespace detail

// Read side of a cancellation source. A default token never cancels.
class CancellationToken {
public:
    CancellationToken() = default;
    bool IsCancellationRequested() const { return _state && _state->canceled; }
    bool CanBeCanceled() const { return _state != nullptr; }
    void ThrowIfCancellationRequested() const {
        if (IsCancellationRequested()) throw OperationCanceledException();
    }
    static CancellationToken None() { return {}; }

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<detail::CancellationState> s) : _state(std::move(s)) {}
    std::shared_ptr<detail::CancellationState> _state;
};

// Cancels the waits that were given its token. Waits notice at their next frame check.
class CancellationTokenSource {
public:
    CancellationTokenSource() : _state(std::make_shared<detail::CancellationState>()) {}
    CancellationToken Token() const { return CancellationToken(_state); }
    void Cancel() {
        if (_state->canceled) return;
        _state->canceled = true;
        _state->onCancel.Invoke();
    }
    bool IsCancellationRequested() const { return _state->canceled; }

private:
    std::shared_ptr<detail::CancellationState> _state;
};

}  // namespace Engine
