/*
 * Builds tweens for transforms and for values reached through a getter and setter. Each one packs
 * two closures into a TweenState: capture reads the start value and settles the end, and apply
 * writes the value for a given progress. The state then goes to the active scene's TweenManager,
 * so the target is neither read nor changed until the tween is first stepped or completed. Kill
 * and IsTweening find tweens again by the target's instance id.
 */
#include "engine/tween/Tweens.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"

namespace Engine {

namespace {

// Both overloads must stand before ValueTween, because a float argument brings no namespace in
// which a later one could be found.
float Snap(float v) { return std::round(v); }
glm::vec3 Snap(glm::vec3 v) { return glm::round(v); }

std::shared_ptr<detail::TweenState> NewState(float duration, const Object* target) {
    auto s = std::make_shared<detail::TweenState>();
    // Negative durations become 0, which completes a finite tween on its first step after the
    // delay. Without a target there is no life to watch, so TargetAlive stays true.
    s->duration = std::max(0.0f, duration);
    if (target) {
        s->targetId = target->GetInstanceID();
        s->targetLife = target->Life();
    }
    return s;
}

template <typename V>
Tween ValueTween(std::function<V()> get, std::function<void(V)> set, V end, float duration, const Object* target) {
    auto s = NewState(duration, target);
    struct Values {
        V start{}, end{}, endInput{};
    };
    auto v = std::make_shared<Values>();
    v->endInput = end;
    // The end as given is kept apart from the resolved one, because SetRelative may come after
    // creation. From start 3 with input 5, the end is 8 when relative and 5 otherwise.
    s->capture = [v, get](bool relative) {
        v->start = get();
        v->end = relative ? v->start + v->endInput : v->endInput;
    };
    // A plain pointer, because a shared one inside a closure that the state itself owns would form
    // a cycle and never be freed. It also lets apply see a loop type set after creation.
    detail::TweenState* raw = s.get();
    s->apply = [v, set, raw](float p, int loop, bool snap) {
        V a = v->start, b = v->end;
        if (raw->loopType == LoopType::Incremental) {
            const V d = b - a;
            // From 0 to 10, loop 2 runs from 20 to 30, so progress 0.5 gives 25.
            a = a + d * static_cast<float>(loop);
            b = b + d * static_cast<float>(loop);
        }
        // Progress is not clamped here, so Back and Elastic can pass the end value.
        V value = a + (b - a) * p;
        if (snap) value = Snap(value);
        set(value);
    };
    return TweenManager::Current().Add(std::move(s));
}

// One axis of a position, leaving the others to whatever else moves them.
Tween AxisTween(Transform* t, int axis, float end, float duration, bool local) {
    auto get = [t, axis, local] { return (local ? t->localPosition() : t->position())[axis]; };
    auto set = [t, axis, local](float v) {
        // The position is read afresh on each write and one component replaced, so MoveX and MoveY
        // can run on the same transform together.
        glm::vec3 p = local ? t->localPosition() : t->position();
        p[axis] = v;
        if (local)
            t->SetLocalPosition(p);
        else
            t->SetPosition(p);
    };
    // Passing t as the target matters: the closures hold a plain pointer, and Step ends the tween
    // before calling them once the target is dead.
    return ValueTween<float>(get, set, end, duration, t);
}

Tween RotationTween(Transform* t, glm::vec3 endEuler, float duration, bool local) {
    auto s = NewState(duration, t);
    struct Values {
        glm::quat start{1, 0, 0, 0}, end{1, 0, 0, 0};
        glm::vec3 startEuler{0}, endEuler{0};
        bool relative = false;
    };
    auto v = std::make_shared<Values>();
    v->endEuler = endEuler;
    s->capture = [v, t, local](bool relative) {
        v->relative = relative;
        v->start = local ? t->localRotation() : t->rotation();
        v->startEuler = Transform::ToEuler(v->start);
        // Multiplying on the right applies the turn in the axes of the start rotation.
        v->end = relative ? v->start * Transform::FromEuler(v->endEuler) : Transform::FromEuler(v->endEuler);
    };
    s->apply = [v, t, local](float p, int, bool) {
        // Relative turns may exceed half a turn, so they go by angle, not by the short way.
        const glm::quat q =
            v->relative ? v->start * Transform::FromEuler(v->endEuler * p) : glm::slerp(v->start, v->end, p);
        if (local)
            t->SetLocalRotation(q);
        else
            t->SetRotation(q);
    };
    return TweenManager::Current().Add(std::move(s));
}

}  // namespace

Tween Tweens::Move(Transform* t, glm::vec3 end, float duration) {
    return ValueTween<glm::vec3>([t] { return t->position(); }, [t](glm::vec3 p) { t->SetPosition(p); }, end, duration,
                                 t);
}
Tween Tweens::LocalMove(Transform* t, glm::vec3 end, float duration) {
    return ValueTween<glm::vec3>([t] { return t->localPosition(); }, [t](glm::vec3 p) { t->SetLocalPosition(p); }, end,
                                 duration, t);
}
Tween Tweens::MoveX(Transform* t, float end, float duration) { return AxisTween(t, 0, end, duration, false); }
Tween Tweens::MoveY(Transform* t, float end, float duration) { return AxisTween(t, 1, end, duration, false); }
Tween Tweens::MoveZ(Transform* t, float end, float duration) { return AxisTween(t, 2, end, duration, false); }
Tween Tweens::LocalMoveX(Transform* t, float end, float duration) { return AxisTween(t, 0, end, duration, true); }
Tween Tweens::LocalMoveY(Transform* t, float end, float duration) { return AxisTween(t, 1, end, duration, true); }
Tween Tweens::LocalMoveZ(Transform* t, float end, float duration) { return AxisTween(t, 2, end, duration, true); }
Tween Tweens::Scale(Transform* t, glm::vec3 end, float duration) {
    return ValueTween<glm::vec3>([t] { return t->localScale(); }, [t](glm::vec3 s) { t->SetLocalScale(s); }, end,
                                 duration, t);
}
// One number fills all three axes. With SetRelative it is added, not multiplied: 2 takes a scale
// of 1 to 3.
Tween Tweens::Scale(Transform* t, float end, float duration) { return Scale(t, glm::vec3(end), duration); }
Tween Tweens::Rotate(Transform* t, glm::vec3 endEuler, float duration) {
    return RotationTween(t, endEuler, duration, false);
}
Tween Tweens::LocalRotate(Transform* t, glm::vec3 endEuler, float duration) {
    return RotationTween(t, endEuler, duration, true);
}

// The getter runs once, at capture, and the setter on each applied value. With a null target,
// whatever they refer to must outlive the tween.
Tween Tweens::Float(std::function<float()> getter, std::function<void(float)> setter, float end, float duration,
                    const Object* target) {
    return ValueTween<float>(std::move(getter), std::move(setter), end, duration, target);
}
Tween Tweens::Vector3(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, glm::vec3 end,
                      float duration, const Object* target) {
    return ValueTween<glm::vec3>(std::move(getter), std::move(setter), end, duration, target);
}

int Tweens::Kill(const Object* target, bool complete) {
    // A null target returns before Current(), which throws when no scene is active.
    if (!target) return 0;
    return TweenManager::Current().KillTarget(target->GetInstanceID(), complete);
}

bool Tweens::IsTweening(const Object* target) {
    // Paused and delayed tweens count as well; finished ones do not.
    return target && TweenManager::Current().HasTweens(target->GetInstanceID());
}

}  // namespace Engine
