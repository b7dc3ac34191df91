#pragma once
#include "engine/core/Scene.h"

namespace TestSupport {

// Ticks `scene` until `done` holds, for at most `limit` frames of `dt`; returns `done()`.
// Worker jobs run inline in tests (no executor is installed), so a load ends within a known
// number of frames and no test needs to give it wall-clock time.
template <typename F>
bool TickUntil(Engine::Scene& scene, F&& done, int limit = 600, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < limit && !done(); ++i) scene.Tick(dt);
    return done();
}

}  // namespace TestSupport
