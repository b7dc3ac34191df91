#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

float ScrollRect::maxScroll() const {
    const auto* window = GetComponent<RectTransform>();
    const RectTransform* c = content.Get();
    if (!window || !c) return 0.0f;
    return std::max(0.0f, c->size().y * c->transform()->localScale().y - window->size().y);
}

void ScrollRect::SetScroll(float units) {
    _scroll = std::clamp(units, 0.0f, maxScroll());
    Apply();
}

void ScrollRect::ScrollIntoView(const RectTransform& inside) {
    const auto* window = GetComponent<RectTransform>();
    if (!window) return;
    const float ppu = window->pixelsPerUnit();
    if (ppu <= 0.0f) return;
    const glm::vec4 w = window->screenRect(), r = inside.screenRect();
    const float below = w.y - std::min(r.y, r.y + r.w);          // pixels of it under the window
    const float above = std::max(r.y, r.y + r.w) - (w.y + w.w);  // pixels of it over the window
    if (below > 0.0f)
        SetScroll(_scroll + below / ppu);
    else if (above > 0.0f)
        SetScroll(_scroll - above / ppu);
}

void ScrollRect::Apply() {
    if (RectTransform* c = content.Get()) c->anchoredPosition.y = _scroll;
}

void ScrollRect::BeginDrag(const Finger& f) {
    _dragging = true;
    // From where the finger went down, so that the content catches up with it at once.
    _lastY = f.startScreenPosition.y;
    Drag(f);
}

void ScrollRect::Drag(const Finger& f) {
    const auto* window = GetComponent<RectTransform>();
    const float ppu = window ? window->pixelsPerUnit() : 0.0f;
    const float dy = f.screenPosition.y - _lastY;
    _lastY = f.screenPosition.y;
    // The content follows the finger: a finger moving up brings up what is below. Past an end it
    // stays, and turns back as soon as the finger does.
    if (ppu > 0.0f) SetScroll(_scroll + dy / ppu);
}

void ScrollRect::EndDrag(const Finger&) { _dragging = false; }

void ScrollRect::LateUpdate() {
    // The content or the window may have changed size (a screen turned): stay inside the ends.
    const float clamped = std::clamp(_scroll, 0.0f, maxScroll());
    if (clamped != _scroll || (content && content->anchoredPosition.y != clamped)) SetScroll(clamped);
}

}  // namespace Engine
