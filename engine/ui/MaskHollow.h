#pragma once
#include "engine/core/ObjectRef.h"
#include "engine/ui/Graphic.h"

namespace Engine {

// A dimming overlay over the whole screen with a rectangular cut-out. The cut-out is this
// element's own rectangle, or the rectangle of `target` when one is set (it follows the target
// every frame). Pointers inside the cut-out reach what is under it; everywhere else the
// overlay holds them. It draws the dimming itself (color), so the object it sits under needs
// no image of its own.
class MaskHollow final : public Graphic {
public:
    MaskHollow() { color = glm::vec4(0.0f, 0.0f, 0.0f, 0.6f); }

    ObjectRef<RectTransform> target;
    // Grows the cut-out on every side, in units.
    float padding = 0.0f;

    // The cut-out in screen pixels for this element placed at `frame`.
    glm::vec4 HollowRect(const RectTransform::Frame& frame) const;

    bool HitTest(glm::vec2 screenPoint, const RectTransform::Frame& frame) const override;
    void Draw(UiDrawContext& context) override;
};

}  // namespace Engine
