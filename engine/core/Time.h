#pragma once
#include <cstdint>

#include "engine/core/EngineContext.h"

namespace Engine {

// Frame and physics time of the running scene (the installed context's clock). During fixed
// steps deltaTime reads the fixed step. The scene's frame loop advances it; a new scene leaves
// it alone, so whoever owns the loop resets it when a run starts over.
struct Time {
    static float deltaTime() { return state().deltaTime; }
    static float unscaledDeltaTime() { return state().unscaledDeltaTime; }
    static float fixedDeltaTime() { return state().fixedDeltaTime; }
    static float timeScale() { return state().timeScale; }
    static float maximumDeltaTime() { return state().maximumDeltaTime; }
    static double time() { return state().time; }
    static double unscaledTime() { return state().unscaledTime; }
    static double fixedTime() { return state().fixedTime; }
    static int64_t frameCount() { return state().frameCount; }
    static bool inFixedTimeStep() { return state().inFixedTimeStep; }

    static void SetTimeScale(float scale) { state().timeScale = scale; }
    static void SetFixedDeltaTime(float seconds) { state().fixedDeltaTime = seconds; }
    static void SetMaximumDeltaTime(float seconds) { state().maximumDeltaTime = seconds; }

    // Back to frame 0 at time 0 with the default steps and scale.
    static void Reset() { state() = TimeState{}; }

    static TimeState& state() { return EngineContext::Current().time; }
};

}  // namespace Engine
