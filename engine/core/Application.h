#pragma once
#include <string>

#include "engine/core/EngineContext.h"
#include "engine/core/Event.h"

namespace Engine {

// App-wide settings and notifications (the settings live in the installed context).
class Application {
public:
    // Version text from the build.
    static const std::string& version();
    // Frames per second the windowed loop holds to; <= 0 means uncapped.
    static int targetFrameRate() { return state().targetFrameRate; }
    static void SetTargetFrameRate(int framesPerSecond) { state().targetFrameRate = framesPerSecond; }
    static bool isHeadless() { return state().isHeadless; }
    static void SetHeadless(bool headless) { state().isHeadless = headless; }

    static bool isPaused() { return state().paused; }
    // Tells every component of the active scene (OnApplicationPause). The windowed loop calls
    // it when the window loses or regains focus or is minimised; tests and headless runs may too.
    static void SetPaused(bool paused);

    static void Quit() { state().quitRequested = true; }
    static bool quitRequested() { return state().quitRequested; }
    static void ResetQuit() { state().quitRequested = false; }

    // Raised after the components were told, with the same value. Process-wide, unlike the
    // settings: its listeners (services, the account) outlive any one run's context.
    static inline Event<bool> pauseChanged;

private:
    static ApplicationState& state() { return EngineContext::Current().application; }
};

struct QualitySettings {
    // 0: no vertical sync; 1: every vertical blank.
    static int vSyncCount() { return EngineContext::Current().application.vSyncCount; }
    static void SetVSyncCount(int count) { EngineContext::Current().application.vSyncCount = count; }
};

}  // namespace Engine
