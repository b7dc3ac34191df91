#pragma once
#include <array>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace Engine {

class Canvas;

// A rectangle laid out inside its parent's rectangle, next to the object's Transform.
// Units are canvas (reference) pixels; the canvas scale turns them into screen pixels.
// The Transform's local x and y move the rectangle by that many parent units on top of
// anchoredPosition, and its local scale scales the rectangle about its pivot, so transform moves,
// scales and tweens work on UI elements too (both are zero and one unless something sets them);
// its rotation and z are not used by the layout.
class RectTransform final : public Component {
public:
    // Fractions of the parent rectangle the corners are anchored to.
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    // Fraction of this rectangle that stays put when it is resized or scaled.
    glm::vec2 pivot{0.5f, 0.5f};
    // Pivot offset from the anchors' reference point.
    glm::vec2 anchoredPosition{0.0f};
    // Size minus the size of the anchor box.
    glm::vec2 sizeDelta{100.0f, 100.0f};
    // Laid out in the whole screen instead of its parent: for backdrops and dimmers that must
    // also cover the safe-area insets of a canvas laid out inside them.
    bool coverScreen = false;

    bool ReceivesFrameHooks() const override { return false; }

    // Lower-left and upper-right corners relative to their anchors.
    glm::vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    glm::vec2 offsetMax() const { return anchoredPosition + sizeDelta * (glm::vec2(1.0f) - pivot); }
    void SetOffsetMin(glm::vec2 value);
    void SetOffsetMax(glm::vec2 value);
    // Stretches to the whole parent rectangle, inset by nothing.
    void StretchToParent();
    void SetSizeWithCurrentAnchors(glm::vec2 size);

    // x, y, width, height in this rectangle's own units, relative to the pivot.
    glm::vec4 rect() const;
    glm::vec2 size() const;
    // x, y, width, height in screen pixels, (0, 0) bottom left.
    glm::vec4 screenRect() const;
    // Bottom-left, top-left, top-right, bottom-right in screen pixels (z = 0).
    void GetWorldCorners(std::array<glm::vec3, 4>& corners) const;
    bool ContainsScreenPoint(glm::vec2 point) const;
    static bool Contains(const glm::vec4& screenRect, glm::vec2 point);

    // Where the pivot is on the screen; setting it moves the rectangle (anchoredPosition).
    glm::vec2 screenPosition() const;
    void SetScreenPosition(glm::vec2 screenPoint);
    // The pivot in the parent's local units (relative to the parent's pivot), transform offset
    // included; setting it changes anchoredPosition.
    glm::vec2 localPosition() const;
    void SetLocalPosition(glm::vec2 local);
    // A screen point in this rectangle's local units (relative to its pivot); false when this
    // rectangle has no extent on the screen (scaled to nothing).
    bool ScreenPointToLocalPoint(glm::vec2 screenPoint, glm::vec2& local) const;

    // Screen pixels per unit of this rectangle (canvas scale times local scales).
    float pixelsPerUnit() const;
    // The root canvas this rectangle is laid out in, or null.
    Canvas* rootCanvas() const;
    // The nearest rectangle above this one inside its canvas, or null.
    RectTransform* parentRect() const;
    // True on the rectangle of a root canvas, which always covers the screen.
    bool isCanvasRoot() const;

    // Screen placement of a rectangle given its parent's.
    struct Frame {
        glm::vec4 screen{0.0f};  // x, y, w, h in pixels
        glm::vec2 pixelsPerUnit{1.0f};
    };
    Frame ComputeFrame(const Frame& parent) const;
    Frame frame() const;
    // The frame this rectangle is laid out in.
    Frame parentFrame() const;

    // The root frame of a canvas: the area it is laid out in (its safe area or the whole
    // screen), in screen pixels.
    static Frame ScreenFrame(const Canvas& canvas);
    // The whole screen at this scale.
    static Frame FullScreenFrame(float scaleFactor);

private:
    // The parent's size in its own units (its screen size without the scales).
    static glm::vec2 ParentUnits(const Frame& parent);
};

}  // namespace Engine
