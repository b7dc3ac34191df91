#pragma once

namespace Engine {

// Size of the drawable screen in pixels; (0, 0) is the bottom-left corner. The window (or the
// headless driver) keeps it current.
struct Screen {
    static inline int width = 1280;
    static inline int height = 720;
    static inline float dpi = 96.0f;
};

}  // namespace Engine
