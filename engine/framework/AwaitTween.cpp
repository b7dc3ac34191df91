/*
 * Completes once the tween stops being active, at once if it already has.
 */
#include "engine/framework/AwaitTween.h"

#include "engine/async/Async.h"

namespace Engine {

Task<> AwaitTween(Tween tween) {
    if (!tween.IsActive()) co_return;
    co_await Async::WaitUntil([tween] { return !tween.IsActive(); });
}

}  // namespace Engine
