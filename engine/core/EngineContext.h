#pragma once
#include <cstdint>

namespace Engine {

// Frame and physics time of the running scene, read through Time. During fixed steps deltaTime
// reads the fixed step.
struct TimeState {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    // Longest scaled frame time counted; stops a long stall from running hundreds of fixed steps.
    float maximumDeltaTime = 1.0f / 3.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    int64_t frameCount = 0;
    bool inFixedTimeStep = false;
};

// The engine state a run shares across its scenes: the clock, the screen, the app-wide settings.
// Whoever owns the frame loop (the game's run, the level tool, a test) owns one and installs it;
// the static accessors (Time, Screen, ...) read and write the installed one. Until something is
// installed a start-up context with the defaults answers, so code that runs before (or without)
// an owner still sees sane values.
class EngineContext {
public:
    TimeState time;

    // Back to the values a fresh context starts with.
    void Reset() { *this = EngineContext{}; }

    static EngineContext& Current() { return *_current; }

    // Makes a context the current one for the guard's lifetime, then puts back the one before:
    // guards nest, innermost wins. Main thread only, like everything the context holds.
    class [[nodiscard]] Installed {
    public:
        explicit Installed(EngineContext& context) : _previous(_current) { _current = &context; }
        ~Installed() { _current = _previous; }
        Installed(const Installed&) = delete;
        Installed& operator=(const Installed&) = delete;

    private:
        EngineContext* _previous;
    };

private:
    static EngineContext* _current;
};

}  // namespace Engine
