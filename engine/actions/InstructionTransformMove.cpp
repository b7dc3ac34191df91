/*
 * Moves a transform at once or by a tween, in parent or world space; without waitToComplete the
 * list goes on while the tween plays.
 */
#include "engine/actions/InstructionTransformMove.h"

#include <fmt/format.h>

#include "engine/actions/AwaitTween.h"
#include "engine/tween/Tweens.h"

namespace Engine {

std::string InstructionTransformMove::Title() const {
    return fmt::format("Move {} {} ({}, {}, {}) in {} s", transform.ToString(), relative ? "by" : "to", position.x,
                       position.y, position.z, duration);
}

Task<> InstructionTransformMove::Run(const Args& args) {
    GameObject* go = transform.Get(args);
    if (!go) co_return;
    Transform* t = go->transform();
    // Without a duration the end is worked out here. From (1, 0, 0) with position (0, 2, 0), a
    // relative move ends at (1, 2, 0) and an absolute one at (0, 2, 0).
    if (duration <= 0.0f) {
        const glm::vec3 start = local ? t->localPosition() : t->position();
        const glm::vec3 end = relative ? start + position : position;
        if (local)
            t->SetLocalPosition(end);
        else
            t->SetPosition(end);
        co_return;
    }
    Tween tween = local ? Tweens::LocalMove(t, position, duration) : Tweens::Move(t, position, duration);
    tween.SetEase(ease).SetRelative(relative);
    if (!waitToComplete) co_return;
    Task<> done = AwaitTween(std::move(tween));
    co_await done;
}

}  // namespace Engine
