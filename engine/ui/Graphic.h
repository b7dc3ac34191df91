#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

class UiDrawContext;

// Base of every visible UI element: a tint colour and whether pointers can hit it.
class Graphic : public Component {
public:
    // Straight RGBA, 0-1.
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    // False lets pointers pass through to what is underneath.
    bool raycastTarget = true;

    // Multiplies color while drawing; a control (Button, Toggle) sets it for its state.
    glm::vec4 stateTint{1.0f};

    RectTransform* rectTransform() const;
    glm::vec4 drawColor() const { return color * stateTint; }

    // Whether a pointer at a screen point hits this element placed at `frame`: inside the
    // rectangle by default.
    virtual bool HitTest(glm::vec2 screenPoint, const RectTransform::Frame& frame) const;

    // Appends this element's quads to the frame's draw list.
    virtual void Draw(UiDrawContext& context) = 0;
};

}  // namespace Engine
