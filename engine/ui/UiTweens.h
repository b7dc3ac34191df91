#pragma once
#include <glm/glm.hpp>

#include "engine/tween/Tween.h"

namespace Engine {

class CanvasGroup;
class Graphic;
class RectTransform;

// Tweens of UI values, tied to the component they change (they end quietly when it is
// destroyed, and Tweens::Kill(component) stops them).
struct UiTweens {
    // The group's alpha: fades a whole popup or toast.
    static Tween Fade(CanvasGroup* group, float endAlpha, float duration);
    // The alpha of one image or text's colour.
    static Tween Fade(Graphic* graphic, float endAlpha, float duration);
    static Tween AnchorPos(RectTransform* rect, glm::vec2 end, float duration);
};

}  // namespace Engine
