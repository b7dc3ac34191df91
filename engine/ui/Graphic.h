#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace Engine {

class RectTransform;
class UiDrawContext;

// Base of every visible UI element: a tint colour and whether pointers can hit it.
class Graphic : public Component {
public:
    // Straight RGBA, 0-1.
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    // False lets pointers pass through to what is underneath.
    bool raycastTarget = true;

    RectTransform* rectTransform() const;

    // Appends this element's quads to the frame's draw list.
    virtual void Draw(UiDrawContext& context) = 0;
};

}  // namespace Engine
