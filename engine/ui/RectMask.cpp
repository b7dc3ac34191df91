/*
 * Works out the clip left by the enabled masks above an object, by intersecting their screen
 * rectangles.
 */
#include "engine/ui/RectMask.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

// Rectangles that don't overlap give a low edge above the high one (0-10 with 20-30 gives 20 to
// 10), which contains no point.
glm::vec4 RectMask::Intersect(const glm::vec4& a, const glm::vec4& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w)};
}

glm::vec4 RectMask::ClipOf(const GameObject& go) {
    glm::vec4 clip = NoClip;
    for (Transform* t = go.transform()->parent(); t; t = t->parent()) {
        GameObject* above = t->gameObject();
        auto* mask = above->GetComponent<RectMask>();
        auto* rect = above->GetComponent<RectTransform>();
        // A mask without a RectTransform has no area to clip to, so it is skipped.
        if (!mask || !mask->enabled() || !rect) continue;
        const glm::vec4 r = rect->screenRect();
        clip = Intersect(clip, {std::min(r.x, r.x + r.z), std::min(r.y, r.y + r.w), std::max(r.x, r.x + r.z),
                                std::max(r.y, r.y + r.w)});
    }
    return clip;
}

}  // namespace Engine
