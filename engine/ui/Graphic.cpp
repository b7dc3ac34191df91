/*
 * Finds the element's rectangle on its own object and hit-tests the placed frame the caller passes
 * in.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

bool Graphic::HitTest(glm::vec2 p, const RectTransform::Frame& frame) const {
    return RectTransform::Contains(frame.screen, p);
}

}  // namespace Engine
