#pragma once
#include <cstdint>

#include <glm/glm.hpp>

namespace Engine {

// One touch or the mouse, from the frame it goes down to the frame after it goes up.
// Positions are screen pixels, (0, 0) bottom left.
struct Finger {
    int index = 0;  // 0 is the mouse on desktop; touches take the lowest free index
    glm::vec2 screenPosition{0.0f};
    glm::vec2 startScreenPosition{0.0f};
    // Where it was at the start of this frame.
    glm::vec2 lastScreenPosition{0.0f};
    // It went down over a UI element that pointers hit.
    bool startedOverGui = false;
    bool isDown = false;
    bool down = false;       // went down this frame
    bool up = false;         // went up this frame
    bool tapped = false;     // went up this frame after a short press that barely moved
    bool cancelled = false;  // lifted by the system (app paused), not by the player
    // Seconds (unscaled) since it went down.
    float age = 0.0f;
    // Mouse buttons held (bit 0 left, 1 middle, 2 right); a touch holds the left button.
    int buttons = 0;
    // Unique for the run: tells one press from a later one that reuses the index.
    uint64_t serial = 0;

    glm::vec2 ScreenDelta() const { return screenPosition - lastScreenPosition; }
    glm::vec2 SwipeScreenDelta() const { return screenPosition - startScreenPosition; }
};

}  // namespace Engine
