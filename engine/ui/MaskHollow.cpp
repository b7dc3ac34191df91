#include "engine/ui/MaskHollow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/UiDrawContext.h"

namespace Engine {

glm::vec4 MaskHollow::HollowRect(const RectTransform::Frame& frame) const {
    glm::vec4 r = frame.screen;
    float pad = padding * frame.pixelsPerUnit.y;
    if (RectTransform* t = target.Get(); t && t->gameObject()->activeInHierarchy()) {
        RectTransform::Frame tf = t->frame();
        r = tf.screen;
        pad = padding * tf.pixelsPerUnit.y;
    }
    // Normalise a mirrored rectangle, then pad.
    float x0 = std::min(r.x, r.x + r.z) - pad, x1 = std::max(r.x, r.x + r.z) + pad;
    float y0 = std::min(r.y, r.y + r.w) - pad, y1 = std::max(r.y, r.y + r.w) + pad;
    return glm::vec4(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

bool MaskHollow::HitTest(glm::vec2 p, const RectTransform::Frame& frame) const {
    return !RectTransform::Contains(HollowRect(frame), p);
}

void MaskHollow::Draw(UiDrawContext& context) {
    const float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
    glm::vec4 h = HollowRect(context.frame);
    // Whole pixels, so that neighbouring bands meet without an antialiased seam between them.
    float x0 = std::round(std::clamp(h.x, 0.0f, sw)), x1 = std::round(std::clamp(h.x + h.z, 0.0f, sw));
    float y0 = std::round(std::clamp(h.y, 0.0f, sh)), y1 = std::round(std::clamp(h.y + h.w, 0.0f, sh));
    // Four bands around the cut-out: below and above span the screen, left and right fill
    // the cut-out's own height.
    const glm::vec4 bands[] = {
        {0.0f, 0.0f, sw, y0},
        {0.0f, y1, sw, sh - y1},
        {0.0f, y0, x0, y1 - y0},
        {x1, y0, sw - x1, y1 - y0},
    };
    for (const glm::vec4& b : bands) {
        if (b.z <= 0.0f || b.w <= 0.0f) continue;
        UiQuad q;
        q.rect = b;
        q.color = drawColor();
        context.Add(std::move(q));
    }
}

}  // namespace Engine
