#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace Engine {

class RectTransform;

// Insets inside a rectangle, in units.
struct RectOffset {
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
};

// Arranges the active child rectangles of its object. Runs before the UI is drawn or hit and
// in LateUpdate, so scripts see arranged positions after the frame's updates.
class LayoutGroup : public Component {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    void LateUpdate() override { Arrange(); }
    virtual void Arrange() = 0;

protected:
    // Active children with a rectangle, in sibling order.
    std::vector<RectTransform*> LayoutChildren() const;
    // Places a child with its lower-left corner at `lowerLeft` (units from the lower-left corner
    // of this rectangle) and the given size; anchors move to the lower-left corner.
    static void Place(RectTransform* child, glm::vec2 lowerLeft, glm::vec2 size);
    // 0, 0.5 or 1 for left/centre/right and for lower/middle/upper.
    glm::vec2 AlignmentFraction() const;
};

}  // namespace Engine
