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

float Canvas::scaleFactor() const {
    if (!scaleWithScreenSize || referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
    float w = std::max(1.0f, static_cast<float>(Screen::width));
    float h = std::max(1.0f, static_cast<float>(Screen::height));
    float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    float logW = std::log2(w / referenceResolution.x);
    float logH = std::log2(h / referenceResolution.y);
    return std::exp2(logW + (logH - logW) * match);
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

glm::vec2 Canvas::size() const {
    return glm::vec2(static_cast<float>(Screen::width), static_cast<float>(Screen::height)) / scaleFactor();
}

}  // namespace Engine
