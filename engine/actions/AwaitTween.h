#pragma once
#include "engine/async/Task.h"
#include "engine/tween/Tween.h"

namespace Engine {

// Waits for a tween that an instruction started. Polled rather than hooked on the tween's
// callbacks, so a tween that ends because its target died ends the wait too.
Task<> AwaitTween(Tween tween);

}  // namespace Engine
