#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/async/Task.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace Engine {

// Restart: every loop runs from the start value to the end value.
// Yoyo: odd loops run back; a backward leg evaluates the same ease at the mirrored position, so
//       it retraces the forward motion exactly in reverse (an OutQuad leg comes back as the
//       OutQuad curve played backwards, slow at the far end and fast near the start).
// Incremental: every loop starts where the previous one ended and moves by the same amount.
enum class LoopType { Restart, Yoyo, Incremental };

namespace detail {
struct TweenState {
    uint64_t targetId = 0;
    std::shared_ptr<ObjectLife> targetLife;  // the tween ends quietly when its target dies
    float duration = 0.0f;
    float delay = 0.0f;
    Ease ease = Ease::OutQuad;
    int loops = 1;  // -1: for ever
    LoopType loopType = LoopType::Restart;
    bool relative = false;
    bool snapping = false;
    bool unscaled = false;
    bool started = false;
    bool finished = false;  // completed or killed
    bool paused = false;
    int64_t createdFrame = 0;
    double delayElapsed = 0.0;
    double elapsed = 0.0;
    std::function<void()> onComplete;
    std::function<void()> onKill;
    // Reads the start value (and makes a relative end value absolute).
    std::function<void(bool relative)> capture;
    // Writes the value for an eased progress within loop `loopIndex`.
    std::function<void(float progress, int loopIndex, bool snap)> apply;

    bool TargetAlive() const { return !targetLife || targetLife->alive; }
};
}  // namespace detail

// Handle to a running tween; copies refer to the same tween. Settings are meant to be chained
// right after creation: the tween takes its start value at its first update after the delay.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenState> s) : _s(std::move(s)) {}

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // The end value is an offset from the start value.
    Tween& SetRelative(bool relative = true);
    // Values are rounded to whole units.
    Tween& SetSnapping(bool snapping = true);
    // Runs on unscaled time (ignores Time::timeScale()).
    Tween& SetUpdate(bool unscaledTime);
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnKill(std::function<void()> callback);

    // Stops the tween; with complete, it first jumps to its end value and calls OnComplete.
    void Kill(bool complete = false);
    void Pause();
    void Play();
    bool IsActive() const { return _s && !_s->finished; }
    bool IsPlaying() const { return IsActive() && !_s->paused; }
    bool IsValid() const { return _s != nullptr; }
    float duration() const { return _s ? _s->duration : 0.0f; }

    // Completes when the tween completes or is killed.
    Task<> AwaitCompletion() const;

    const std::shared_ptr<detail::TweenState>& state() const { return _s; }

private:
    std::shared_ptr<detail::TweenState> _s;
};

}  // namespace Engine
