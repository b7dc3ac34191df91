#pragma once
#include <glm/glm.hpp>

#include "engine/core/EngineContext.h"

namespace Engine {

// Size of the drawable screen in pixels; (0, 0) is the bottom-left corner. The window (or the
// headless driver) keeps it current; the density and the insets come from the platform (the
// command line on desktop, the page on the web) through SetMetrics.
struct Screen {
    static int width() { return state().width; }
    static int height() { return state().height; }
    // Pixels per inch of the physical screen; the interface is sized from it.
    static float dpi() { return state().dpi; }
    static const SafeInsets& safeInsets() { return state().safeInsets; }

    // The drawable size in pixels, as the window reports it.
    static void SetSize(int widthPx, int heightPx) {
        state().width = widthPx;
        state().height = heightPx;
    }
    // The one place the platform tells the game what its screen is: drawable size in pixels,
    // density in pixels per inch (<= 0 keeps the current one) and the unusable edges in pixels.
    static void SetMetrics(int widthPx, int heightPx, float dotsPerInch, SafeInsets insets) {
        ScreenState& s = state();
        if (widthPx > 0) s.width = widthPx;
        if (heightPx > 0) s.height = heightPx;
        if (dotsPerInch > 0.0f) s.dpi = dotsPerInch;
        s.safeInsets = insets;
    }

    // The usable part of the screen: x, y, width, height in pixels, (0, 0) bottom left.
    static glm::vec4 safeArea() {
        const ScreenState& s = state();
        const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
        const float l = glm::clamp(s.safeInsets.left, 0.0f, w * 0.4f),
                    r = glm::clamp(s.safeInsets.right, 0.0f, w * 0.4f);
        const float b = glm::clamp(s.safeInsets.bottom, 0.0f, h * 0.4f),
                    t = glm::clamp(s.safeInsets.top, 0.0f, h * 0.4f);
        return {l, b, w - l - r, h - b - t};
    }
    static float PixelsPerMillimetre() { return dpi() / 25.4f; }
    static bool isPortrait() { return height() > width(); }

    static ScreenState& state() { return EngineContext::Current().screen; }
};

}  // namespace Engine
