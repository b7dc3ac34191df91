/*
 * Keeps a scene's tweens and moves them on by one frame's time in each tween stage. Step takes a
 * tween through its delay, the capture of its start value and the writing of new values, and
 * passes it to Complete when its time is up. Ended tweens are only marked as finished, and the
 * stage erases them after its loop.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Assert.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace Engine {

TweenManager& TweenManager::Current() {
    Scene* scene = Scene::Active();
    if (!scene) throw ONDREL_LOGIC_ERROR("no active scene for a tween");
    return scene->System<TweenManager>();
}

Tween TweenManager::Add(std::shared_ptr<detail::TweenState> state) {
    // OnTweenStage compares this stamp with the current frame to hold a new tween back until the
    // next one.
    state->createdFrame = Time::frameCount();
    _tweens.push_back(state);
    return Tween(std::move(state));
}

namespace {

// Progress and loop index for a time within the whole run.
void Evaluate(const detail::TweenState& s, double elapsed, float& progress, int& loop) {
    const double d = s.duration;
    // With duration 2 and elapsed 2.5 the loop is 1 and the local position 0.25, which Yoyo
    // mirrors to 0.75 before easing. A zero duration gives loop 0 at its end instead of a division
    // by zero.
    loop = d > 0 ? static_cast<int>(std::floor(elapsed / d)) : 0;
    double local = d > 0 ? (elapsed - loop * d) / d : 1.0;
    float p = static_cast<float>(std::clamp(local, 0.0, 1.0));
    if (s.loopType == LoopType::Yoyo && (loop % 2) == 1) p = 1.0f - p;
    progress = EvaluateEase(s.ease, p);
}

// The target died: the tween stops where it is, as a kill does.
void EndWithTarget(detail::TweenState& s) {
    s.finished = true;
    s.onComplete = nullptr;
    if (auto cb = std::move(s.onKill)) Scene::SafeCall(cb);
}

void Finish(detail::TweenState& s) {
    s.finished = true;
    if (auto cb = std::move(s.onComplete)) Scene::SafeCall(cb);
    s.onKill = nullptr;
}

}  // namespace

void TweenManager::Complete(detail::TweenState& s) {
    if (s.finished) return;
    // A tween can be completed during its delay, and apply needs the captured start and end
    // values.
    if (!s.started) {
        s.started = true;
        s.capture(s.relative);
    }
    if (s.loops > 0) {
        const int last = s.loops - 1;
        float p = 1.0f;
        // An even number of Yoyo loops ends back at the start: with 2 loops the last index is 1,
        // so progress is 0.
        if (s.loopType == LoopType::Yoyo && (last % 2) == 1) p = 0.0f;
        s.apply(p, last, s.snapping);
    } else {
        s.apply(1.0f, 0, s.snapping);
    }
    Finish(s);
}

bool TweenManager::Step(detail::TweenState& s, double dt) {
    if (s.finished) return true;
    // Tested before the pause, so a paused tween still ends with its target.
    if (!s.TargetAlive()) {
        EndWithTarget(s);
        return true;
    }
    if (s.paused) return false;
    if (s.delayElapsed < s.delay) {
        s.delayElapsed += dt;
        if (s.delayElapsed + 1e-9 < s.delay) return false;
        // With a delay of 0.5, 0.375 already waited and a frame of 0.25, the tween starts with
        // 0.125 of movement.
        dt = s.delayElapsed - s.delay;  // what is left of this frame after the delay
    }
    if (!s.started) {
        s.started = true;
        s.capture(s.relative);
    }
    s.elapsed += dt;
    const double total = s.loops > 0 ? static_cast<double>(s.duration) * s.loops : -1.0;
    // Must come before Evaluate: at elapsed 2 of a single 2-second run, that would compute loop 1
    // at position 0 and jump back to the start. The small tolerance absorbs rounding in the summed
    // frame times.
    if (total >= 0 && s.elapsed + 1e-9 >= total) {
        Complete(s);
        return true;
    }
    float progress;
    int loop;
    Evaluate(s, s.elapsed, progress, loop);
    s.apply(progress, loop, s.snapping);
    return false;
}

void TweenManager::OnTweenStage() {
    if (_tweens.empty()) return;
    // Tweens created during this stage (from callbacks) start next frame.
    const size_t n = _tweens.size();
    for (size_t i = 0; i < n; ++i) {
        // Held by a copy of the pointer, since a callback that adds a tween may reallocate the
        // vector.
        auto s = _tweens[i];
        if (s->finished) continue;
        if (s->createdFrame == Time::frameCount()) {
            // Created this frame: it starts moving from the next frame on.
            if (!s->TargetAlive()) EndWithTarget(*s);
            continue;
        }
        const double dt = s->unscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
        Scene::SafeCall([&] { Step(*s, dt); });
    }
    std::erase_if(_tweens, [](const auto& s) { return s->finished; });
}

int TweenManager::KillTarget(uint64_t targetId, bool complete) {
    int count = 0;
    // Callbacks may add tweens while this runs; the copy keeps the iteration valid and leaves the
    // new ones alone.
    auto snapshot = _tweens;
    for (auto& s : snapshot)
        if (!s->finished && s->targetId == targetId) {
            Tween(s).Kill(complete);
            ++count;
        }
    return count;
}

bool TweenManager::HasTweens(uint64_t targetId) const {
    return std::any_of(_tweens.begin(), _tweens.end(),
                       [&](const auto& s) { return !s->finished && s->targetId == targetId; });
}

void TweenManager::KillAll(bool complete) {
    auto snapshot = _tweens;
    for (auto& s : snapshot) Tween(s).Kill(complete);
}

size_t TweenManager::activeCount() const {
    return static_cast<size_t>(
        std::count_if(_tweens.begin(), _tweens.end(), [](const auto& s) { return !s->finished; }));
}

}  // namespace Engine
