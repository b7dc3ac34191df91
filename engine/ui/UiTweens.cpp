/*
 * Builds tweens from a getter, a setter, an end value and a duration, with the component passed
 * along as the last argument. Both lambdas capture an ObjectRef instead of the raw pointer, so one
 * that runs after the component is gone reads zero or writes nothing.
 */
#include "engine/ui/UiTweens.h"

#include "engine/core/ObjectRef.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

Tween UiTweens::Fade(CanvasGroup* group, float endAlpha, float duration) {
    ObjectRef<CanvasGroup> ref(group);
    return Tweens::Float([ref] { return ref ? ref->alpha : 0.0f; },
                         [ref](float a) {
                             if (ref) ref->alpha = a;
                         },
                         endAlpha, duration, group);
}

Tween UiTweens::Fade(Graphic* graphic, float endAlpha, float duration) {
    ObjectRef<Graphic> ref(graphic);
    return Tweens::Float([ref] { return ref ? ref->color.a : 0.0f; },
                         [ref](float a) {
                             if (ref) ref->color.a = a;
                         },
                         endAlpha, duration, graphic);
}

Tween UiTweens::AnchorPos(RectTransform* rect, glm::vec2 end, float duration) {
    ObjectRef<RectTransform> ref(rect);
    // The 2D position travels through the Vector3 tween with z held at 0: an end of (10, 20)
    // becomes (10, 20, 0), and the setter drops z again.
    return Tweens::Vector3([ref] { return ref ? glm::vec3(ref->anchoredPosition, 0.0f) : glm::vec3(0.0f); },
                           [ref](glm::vec3 v) {
                               if (ref) ref->anchoredPosition = glm::vec2(v);
                           },
                           glm::vec3(end, 0.0f), duration, rect);
}

}  // namespace Engine
