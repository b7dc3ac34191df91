#include "engine/actions/AwaitTween.h"

#include "engine/async/Async.h"

namespace Engine {

Task<> AwaitTween(Tween tween) {
    if (!tween.IsActive()) co_return;
    // Named first: g++ 12 destroys temporaries inside a co_await operand twice.
    auto wait = Async::WaitUntil([state = tween.state()] { return state->finished; });
    co_await wait;
}

}  // namespace Engine
