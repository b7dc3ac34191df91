#pragma once
#include <string>

#include "engine/core/Event.h"

namespace Engine {

// App-wide settings and notifications.
class Application {
public:
    // Version text from the build.
    static const std::string& version();
    // Frames per second the windowed loop holds to; <= 0 means uncapped.
    static inline int targetFrameRate = -1;
    static inline bool isHeadless = false;

    static bool isPaused() { return _paused; }
    // Tells every component of the active scene (OnApplicationPause). The windowed loop calls
    // it when the window loses or regains focus or is minimised; tests and headless runs may too.
    static void SetPaused(bool paused);

    static void Quit() { _quitRequested = true; }
    static bool quitRequested() { return _quitRequested; }
    static void ResetQuit() { _quitRequested = false; }

    // Raised after the components were told, with the same value.
    static inline Event<bool> pauseChanged;

private:
    static inline bool _paused = false;
    static inline bool _quitRequested = false;
};

struct QualitySettings {
    // 0: no vertical sync; 1: every vertical blank.
    static inline int vSyncCount = 1;
};

}  // namespace Engine
