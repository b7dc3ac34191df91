/*
 * Turns a transform at once or by a tween, in parent or world space; without waitToComplete the
 * list goes on while the tween plays.
 */
#include "engine/actions/InstructionTransformRotate.h"

#include <fmt/format.h>

#include "engine/actions/AwaitTween.h"
#include "engine/tween/Tweens.h"

namespace Engine {

std::string InstructionTransformRotate::Title() const {
    return fmt::format("Rotate {} {} ({}, {}, {}) in {} s", transform.ToString(), relative ? "by" : "to", rotation.x,
                       rotation.y, rotation.z, duration);
}

Task<> InstructionTransformRotate::Run(const Args& args) {
    GameObject* go = transform.Get(args);
    if (!go) co_return;
    Transform* t = go->transform();
    if (duration <= 0.0f) {
        const glm::quat turn = Transform::FromEuler(rotation);
        // A relative turn is multiplied on the right, so it goes about the object's own axes in
        // both branches; on the left it would go about the parent's or the world's axes.
        if (local)
            t->SetLocalRotation(relative ? t->localRotation() * turn : turn);
        else
            t->SetRotation(relative ? t->rotation() * turn : turn);
        co_return;
    }
    Tween tween = local ? Tweens::LocalRotate(t, rotation, duration) : Tweens::Rotate(t, rotation, duration);
    tween.SetEase(ease).SetRelative(relative);
    if (!waitToComplete) co_return;
    Task<> done = AwaitTween(std::move(tween));
    co_await done;
}

}  // namespace Engine
