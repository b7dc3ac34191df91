/*
 * Implements the tween handle by writing into the state it shares with TweenManager, which reads
 * that state on each step. Setters on an empty handle do nothing and still return it for chaining.
 * A kill only marks the state as finished; the manager drops it later.
 */
#include "engine/tween/Tween.h"

#include <cmath>

#include "engine/async/TaskCompletionSource.h"
#include "engine/tween/TweenManager.h"

namespace Engine {

Tween& Tween::SetEase(Ease ease) {
    if (_s) _s->ease = ease;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (_s) _s->delay = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (_s) {
        // Negative counts mean endless and 0 becomes a single run.
        _s->loops = loops < 0 ? -1 : std::max(1, loops);
        _s->loopType = type;
    }
    return *this;
}
Tween& Tween::SetRelative(bool relative) {
    if (_s) _s->relative = relative;
    return *this;
}
Tween& Tween::SetSnapping(bool snapping) {
    if (_s) _s->snapping = snapping;
    return *this;
}
Tween& Tween::SetUpdate(bool unscaledTime) {
    if (_s) _s->unscaled = unscaledTime;
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    if (_s) _s->onComplete = std::move(callback);
    return *this;
}
Tween& Tween::OnKill(std::function<void()> callback) {
    if (_s) _s->onKill = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    if (!IsActive()) return;
    if (complete && _s->TargetAlive()) {
        TweenManager::Complete(*_s);
        return;
    }
    // Set before the callback, so a Kill from inside it returns at once.
    _s->finished = true;
    if (auto cb = std::move(_s->onKill)) cb();
}

void Tween::Pause() {
    if (_s) _s->paused = true;
}
void Tween::Play() {
    if (_s) _s->paused = false;
}

Task<> Tween::AwaitCompletion() const {
    if (!IsActive()) co_return;
    auto tcs = std::make_shared<TaskCompletionSource<>>();
    // Earlier callbacks are kept and run first, so several waiters can chain on one tween,
    // whichever way it ends.
    auto previousComplete = _s->onComplete;
    auto previousKill = _s->onKill;
    _s->onComplete = [tcs, previousComplete] {
        if (previousComplete) previousComplete();
        tcs->TrySetResult();
    };
    _s->onKill = [tcs, previousKill] {
        if (previousKill) previousKill();
        tcs->TrySetResult();
    };
    co_await tcs->GetTask();
}

}  // namespace Engine
