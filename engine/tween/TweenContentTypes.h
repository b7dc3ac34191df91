#pragma once

namespace Engine {

// Registers the tween kinds that content can name: `Ease` by its names ("Linear", "OutQuad", ...)
// and `LoopType` ("Restart", "Yoyo", "Incremental"), each unless another module registered it
// first. Safe to call more than once.
struct TweenContentTypes {
    static void Register();
};

}  // namespace Engine
