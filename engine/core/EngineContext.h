#pragma once
#include <array>
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Event.h"

namespace Engine {

struct Finger;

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

// Pixels along each edge that a notch, a camera cut-out or rounded corners make unusable.
struct SafeInsets {
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
};

// The drawable screen, read through Screen.
struct ScreenState {
    int width = 1280;
    int height = 720;
    // Pixels per inch of the physical screen; the interface is sized from it.
    float dpi = 96.0f;
    SafeInsets safeInsets{};
};

// App-wide settings and flags, read through Application and QualitySettings.
struct ApplicationState {
    // Frames per second the windowed loop holds to; <= 0 means uncapped.
    int targetFrameRate = -1;
    bool isHeadless = false;
    bool paused = false;
    bool quitRequested = false;
    // 0: no vertical sync; 1: every vertical blank.
    int vSyncCount = 1;
};

// The scene-wide look, read through RenderSettings. Colours are sRGB 0-1.
struct RenderState {
    glm::vec3 ambientSkyColor{0.60f, 0.70f, 0.85f};
    glm::vec3 ambientGroundColor{0.42f, 0.38f, 0.34f};
    float ambientIntensity = 0.85f;
    glm::vec3 skyTopColor{0.36f, 0.62f, 0.93f};
    glm::vec3 skyHorizonColor{0.80f, 0.91f, 0.98f};
    glm::vec3 skyBottomColor{0.93f, 0.95f, 0.97f};
    // Rim light strength: a soft bright edge that separates shapes from the background.
    float rimStrength = 0.35f;
    // Shadows are cast inside this distance of the scene's content, with a map this many texels wide.
    float shadowDistance = 60.0f;
    int shadowResolution = 1024;
};

// How a press is told from a drag, read through InputSystem.
struct InputSettings {
    // A tap is a press shorter than this (seconds)...
    float tapThreshold = 0.2f;
    // ...that moved less than this many pixels at the 1080-pixel-high reference (scaled with
    // the screen height).
    float swipeThreshold = 50.0f;
};

// Every finger that goes down or up in any scene of the run, after the UI has seen it.
struct FingerEvents {
    Event<Finger&> down;
    Event<Finger&> up;
};

// Physics settings outside any one world, read through Physics.
struct PhysicsSettings {
    // Whether queries with QueryTriggerInteraction::UseGlobal see triggers.
    bool queriesHitTriggers = true;
    // The collision matrix: bit b of layerCollides[a] is set when layers a and b collide.
    std::array<uint32_t, 32> layerCollides = AllLayersCollide();
    // Changes with every change of the matrix (worlds refresh their pairs when it does); 0 is
    // the untouched matrix of every fresh context.
    uint64_t matrixVersion = 0;

    static constexpr std::array<uint32_t, 32> AllLayersCollide() {
        std::array<uint32_t, 32> all{};
        for (uint32_t& row : all) row = 0xFFFFFFFFu;
        return all;
    }
};

// The engine state a run shares across its scenes: the clock, the screen, the app-wide settings.
// Whoever owns the frame loop (the game's run, the level tool, a test) owns one and installs it;
// the static accessors (Time, Screen, ...) read and write the installed one. Until something is
// installed a start-up context with the defaults answers, so code that runs before (or without)
// an owner still sees sane values.
class EngineContext {
public:
    TimeState time;
    ScreenState screen;
    ApplicationState application;
    RenderState render;
    InputSettings input;
    FingerEvents fingers;
    PhysicsSettings physics;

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
