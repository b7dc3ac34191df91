/*
 * Drives a platform with one endless tween, created in Start and killed in OnDestroy, and exposes
 * its settings as content fields.
 */
#include "game/MovePlatformer.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenContentTypes.h"
#include "engine/tween/Tweens.h"

namespace Ondrel::Game {

using namespace Engine;

void MovePlatformer::Register() {
    // Later calls return here, so the type is registered once.
    static bool done = false;
    if (done) return;
    done = true;
    TweenContentTypes::Register();
    ComponentType<MovePlatformer>("MovePlatformer")
        .Field("start", &MovePlatformer::start)
        .Field("end", &MovePlatformer::end)
        .Field("easing", &MovePlatformer::easing)
        .Field("duration", &MovePlatformer::duration)
        .Field("loopType", &MovePlatformer::loopType);
}

void MovePlatformer::Start() {
    // With both points missing, only "start" is named in the log.
    if (!start || !end) {
        Log::Error("MovePlatformer '{}': no {} point; the platform stays where it is", gameObject()->name(),
                   !start ? "start" : "end");
        return;
    }
    // Placed first, because the tween sets off from the current position.
    transform()->SetPosition(start->position());
    Tweens::Move(transform(), end->position(), duration).SetSnapping(false).SetEase(easing).SetLoops(-1, loopType);
}

// The tween loops without end and targets this transform, so it must stop with it.
void MovePlatformer::OnDestroy() { Tweens::Kill(transform(), false); }

}  // namespace Ondrel::Game
