/*
 * Registers the canvas with its scene and turns the screen size into canvas units. Awake attaches
 * the event system, and enabling or disabling keeps CanvasList current. screenArea feeds
 * scaleFactor, and size divides that same area by the factor.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasList.h"
#include "engine/ui/EventSystem.h"

namespace Engine {

void Canvas::Awake() { gameObject()->scene().System<EventSystem>().Attach(); }
void Canvas::OnEnable() { gameObject()->scene().System<CanvasList>().Add(this); }
void Canvas::OnDisable() { gameObject()->scene().System<CanvasList>().Remove(this); }

glm::vec4 Canvas::screenArea() const {
    if (inSafeArea) return Screen::safeArea();
    return {0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

float Canvas::scaleFactor() const {
    if (!scaleWithScreenSize || referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
    const glm::vec4 area = screenArea();
    // At least one pixel, so the logarithms stay finite and size() never divides by zero.
    float w = std::max(1.0f, area.z);
    float h = std::max(1.0f, area.w);
    float scale;
    if (fitInside) {
        scale = std::min(w / referenceResolution.x, h / referenceResolution.y);
    } else {
        float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
        float logW = std::log2(w / referenceResolution.x);
        float logH = std::log2(h / referenceResolution.y);
        // Blending logarithms makes doubling and halving cancel out: width ratio 2 and height
        // ratio 1 with match 0.5 give 2^0.5, about 1.41, not 1.5.
        scale = std::exp2(logW + (logH - logW) * match);
    }
    // Skipped when the dpi is not positive, as millimetres then have no pixel size.
    if (minMillimetresPerUnit > 0.0f && Screen::dpi() > 0.0f)
        scale = std::max(scale, minMillimetresPerUnit * Screen::PixelsPerMillimetre());
    return scale;
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

glm::vec2 Canvas::size() const {
    const glm::vec4 area = screenArea();
    return glm::vec2(area.z, area.w) / scaleFactor();
}

}  // namespace Engine
