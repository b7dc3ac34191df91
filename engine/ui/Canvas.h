#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace Engine {

// A screen-space overlay: the root of a UI tree, drawn over the 3D view. Canvases draw in
// sortOrder, lowest first. Layout units are pixels of the reference resolution; the scale
// factor blends (logarithmically) between matching the screen's width and its height.
class Canvas final : public Component {
public:
    int sortOrder = 0;
    // False: one unit is one screen pixel.
    bool scaleWithScreenSize = true;
    glm::vec2 referenceResolution{1920.0f, 1080.0f};
    // 0 matches the width, 1 the height, in between blends.
    float matchWidthOrHeight = 0.5f;
    // True: the scale that fits the whole reference rectangle on the screen, instead of the blend.
    bool fitInside = false;
    // Lays the canvas out in the screen's safe area (Screen::safeArea) rather than the whole screen.
    bool inSafeArea = true;
    // At least this many millimetres of the physical screen per unit (0: no minimum), so that
    // touch targets keep their physical size on dense, small screens; the layout then has fewer
    // units to fill and must be anchored to the edges.
    float minMillimetresPerUnit = 0.0f;

    // Gives the scene its UI event system.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Screen pixels per canvas unit for the current screen size.
    float scaleFactor() const;
    // False for a canvas inside another: it draws as part of the outer one.
    bool isRootCanvas() const;
    // The canvas size in units.
    glm::vec2 size() const;
    // The screen rectangle the canvas is laid out in (x, y, w, h in pixels).
    glm::vec4 screenArea() const;
};

}  // namespace Engine
