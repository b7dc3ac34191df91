#pragma once
#include <glm/glm.hpp>

namespace Engine {

// Pixels along each edge that a notch, a camera cut-out or rounded corners make unusable.
struct SafeInsets {
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
};

// Size of the drawable screen in pixels; (0, 0) is the bottom-left corner. The window (or the
// headless driver) keeps it current; the density and the insets come from the platform (the
// command line on desktop, the page on the web) through SetMetrics.
struct Screen {
    static inline int width = 1280;
    static inline int height = 720;
    // Pixels per inch of the physical screen; the interface is sized from it.
    static inline float dpi = 96.0f;
    static inline SafeInsets safeInsets{};

    // The one place the platform tells the game what its screen is: drawable size in pixels,
    // density in pixels per inch (<= 0 keeps the current one) and the unusable edges in pixels.
    static void SetMetrics(int widthPx, int heightPx, float dotsPerInch, SafeInsets insets) {
        if (widthPx > 0) width = widthPx;
        if (heightPx > 0) height = heightPx;
        if (dotsPerInch > 0.0f) dpi = dotsPerInch;
        safeInsets = insets;
    }

    // The usable part of the screen: x, y, width, height in pixels, (0, 0) bottom left.
    static glm::vec4 safeArea() {
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        const float l = glm::clamp(safeInsets.left, 0.0f, w * 0.4f), r = glm::clamp(safeInsets.right, 0.0f, w * 0.4f);
        const float b = glm::clamp(safeInsets.bottom, 0.0f, h * 0.4f), t = glm::clamp(safeInsets.top, 0.0f, h * 0.4f);
        return {l, b, w - l - r, h - b - t};
    }
    static float PixelsPerMillimetre() { return dpi / 25.4f; }
    static bool isPortrait() { return height > width; }
};

}  // namespace Engine
