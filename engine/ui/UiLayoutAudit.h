#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace Engine {

class Scene;

// Checks the interface as it is on the screen now, the way a player holding the device would
// see it: every visible element inside the safe area, every control at least `minTouchMm`
// across at the screen's density, and no control overlapping anything it does not contain.
// Also elements that sit directly on a canvas (or directly in a popup) must keep apart.
// Canvases under an opaque element that covers the whole screen are not seen, so not checked.
struct UiLayoutAudit {
    float minTouchMm = 9.0f;
    // Pixels of slack for rounding.
    float tolerancePx = 1.0f;
    // Elements allowed to overlap others (a hand pointing at what it points at), by name.
    std::vector<std::string> mayOverlap;
    // Screen rectangles (x0, y0, x1, y1) of what must stay in sight (the stars and goal of the
    // level shown), and the canvases, by name, whose text must not cover them.
    std::vector<glm::vec4> keepInSight;
    std::vector<std::string> textCanvasesClearOfSights;

    // One line per problem, naming the elements by path; empty when the screen is sound.
    std::vector<std::string> Check(const Scene& scene) const;
};

}  // namespace Engine
