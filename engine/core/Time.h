#pragma once
#include <cstdint>

namespace Engine {

// Frame and physics time of the running scene. During fixed steps deltaTime reads the fixed step.
struct Time {
    static inline float deltaTime = 0.0f;
    static inline float unscaledDeltaTime = 0.0f;
    static inline float fixedDeltaTime = 0.02f;
    static inline float timeScale = 1.0f;
    // Longest scaled frame time counted; stops a long stall from running hundreds of fixed steps.
    static inline float maximumDeltaTime = 1.0f / 3.0f;
    static inline double time = 0.0;
    static inline double unscaledTime = 0.0;
    static inline double fixedTime = 0.0;
    static inline int64_t frameCount = 0;
    static inline bool inFixedTimeStep = false;

    static void Reset() {
        deltaTime = unscaledDeltaTime = 0.0f;
        fixedDeltaTime = 0.02f;
        timeScale = 1.0f;
        maximumDeltaTime = 1.0f / 3.0f;
        time = unscaledTime = fixedTime = 0.0;
        frameCount = 0;
        inFixedTimeStep = false;
    }
};

}  // namespace Engine
