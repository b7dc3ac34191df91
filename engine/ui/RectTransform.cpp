/*
 * Turns anchors, pivot, offsets and scales into screen rectangles. Placement is recursive: frame()
 * asks parentFrame(), which asks the parent rectangle's frame(), until a root canvas or the bare
 * screen supplies the first one, and ComputeFrame then applies one level. Nothing is cached here,
 * so each query walks the ancestors again and sees the current field values. size() follows a
 * parallel path in units, while the setters work backwards from these results to change
 * anchoredPosition or sizeDelta.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiContentTypes.h"

namespace Engine {

namespace {
// The comma expression runs Register during static initialisation; the bool exists only to give
// that call a place.
const bool g_typesRegistered = (UiContentTypes::Register(), true);
}  // namespace

void RectTransform::SetOffsetMin(glm::vec2 value) {
    // Moves the lower-left corner and leaves the upper-right one where it is. With pivot 0.5, size
    // 100 and position 0, offsetMin is -50; setting -30 gives delta 20, size 80 and position 10,
    // so offsetMax is still 10 + 40 = 50.
    glm::vec2 delta = value - offsetMin();
    sizeDelta -= delta;
    anchoredPosition += delta * (glm::vec2(1.0f) - pivot);
}

void RectTransform::SetOffsetMax(glm::vec2 value) {
    glm::vec2 delta = value - offsetMax();
    sizeDelta += delta;
    anchoredPosition += delta * pivot;
}

void RectTransform::StretchToParent() {
    anchorMin = glm::vec2(0.0f);
    anchorMax = glm::vec2(1.0f);
    anchoredPosition = glm::vec2(0.0f);
    sizeDelta = glm::vec2(0.0f);
}

// The size is the anchor box plus sizeDelta, so adding the missing difference reaches the wanted
// size without touching the anchors.
void RectTransform::SetSizeWithCurrentAnchors(glm::vec2 wanted) { sizeDelta += wanted - size(); }

bool RectTransform::isCanvasRoot() const {
    Canvas* c = GetComponent<Canvas>();
    return c && c->isRootCanvas();
}

RectTransform* RectTransform::parentRect() const {
    if (isCanvasRoot()) return nullptr;
    for (Transform* t = transform()->parent(); t; t = t->parent()) {
        if (auto* r = t->gameObject()->GetComponent<RectTransform>()) return r;
        if (t->gameObject()->GetComponent<Canvas>()) return nullptr;  // a canvas without a rectangle
    }
    return nullptr;
}

// The walk doesn't stop at the first canvas: each one found replaces the last, so the topmost wins
// over nested ones.
Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    for (Transform* t = transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) found = c;
    return found;
}

RectTransform::Frame RectTransform::FullScreenFrame(float scaleFactor) {
    Frame f;
    f.screen = glm::vec4(0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    f.pixelsPerUnit = glm::vec2(scaleFactor);
    return f;
}

RectTransform::Frame RectTransform::ScreenFrame(const Canvas& canvas) {
    Frame f;
    f.screen = canvas.screenArea();
    f.pixelsPerUnit = glm::vec2(canvas.scaleFactor());
    return f;
}

// Example on one axis: a parent at 0, 1000 pixels wide at 2 pixels per unit, with anchors and
// pivot 0.5 and sizeDelta 100. The pivot lands at pixel 500, the width is 200 pixels, and the
// rectangle starts at 400.
RectTransform::Frame RectTransform::ComputeFrame(const Frame& given) const {
    const Frame parent = coverScreen ? FullScreenFrame(given.pixelsPerUnit.x) : given;
    glm::vec2 parentPos(parent.screen.x, parent.screen.y);
    glm::vec2 parentSize(parent.screen.z, parent.screen.w);
    glm::vec2 anchorLo = parentPos + parentSize * anchorMin;
    glm::vec2 anchorHi = parentPos + parentSize * anchorMax;
    glm::vec2 units = ParentUnits(parent) * (anchorMax - anchorMin) + sizeDelta;
    const Transform* t = transform();
    glm::vec2 offset = anchoredPosition + glm::vec2(t->localPosition());
    // The offset uses the parent's pixels per unit, without this object's own scale, so scaling
    // leaves the pivot in place and only the extent around it changes.
    glm::vec2 pivotPx = anchorLo + (anchorHi - anchorLo) * pivot + offset * parent.pixelsPerUnit;
    glm::vec3 s = t->localScale();
    Frame f;
    f.pixelsPerUnit = parent.pixelsPerUnit * glm::vec2(s.x, s.y);
    glm::vec2 px = units * f.pixelsPerUnit;
    f.screen = glm::vec4(pivotPx - px * pivot, px);
    return f;
}

glm::vec2 RectTransform::ParentUnits(const Frame& parent) {
    glm::vec2 ppu = parent.pixelsPerUnit;
    // An axis scaled to zero yields zero units instead of a division by zero.
    return glm::vec2(ppu.x != 0.0f ? parent.screen.z / ppu.x : 0.0f, ppu.y != 0.0f ? parent.screen.w / ppu.y : 0.0f);
}

RectTransform::Frame RectTransform::parentFrame() const {
    if (RectTransform* p = parentRect()) return p->frame();
    Canvas* c = rootCanvas();
    return c ? ScreenFrame(*c) : FullScreenFrame(1.0f);
}

RectTransform::Frame RectTransform::frame() const {
    if (isCanvasRoot()) return ScreenFrame(*GetComponent<Canvas>());
    return ComputeFrame(parentFrame());
}

// Local scale plays no part here; it only enters through ComputeFrame.
glm::vec2 RectTransform::size() const {
    // In units, so that a rectangle scaled to nothing still knows its size.
    if (isCanvasRoot()) return GetComponent<Canvas>()->size();
    glm::vec2 parentSize;
    if (RectTransform* p = parentRect()) {
        parentSize = p->size();
    } else if (Canvas* c = rootCanvas()) {
        parentSize = c->size();
    } else {
        parentSize = glm::vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    }
    return parentSize * (anchorMax - anchorMin) + sizeDelta;
}

glm::vec4 RectTransform::rect() const {
    glm::vec2 s = size();
    return glm::vec4(-pivot * s, s);
}

glm::vec4 RectTransform::screenRect() const { return frame().screen; }

float RectTransform::pixelsPerUnit() const { return frame().pixelsPerUnit.x; }

void RectTransform::GetWorldCorners(std::array<glm::vec3, 4>& corners) const {
    glm::vec4 r = screenRect();
    corners[0] = glm::vec3(r.x, r.y, 0.0f);
    corners[1] = glm::vec3(r.x, r.y + r.w, 0.0f);
    corners[2] = glm::vec3(r.x + r.z, r.y + r.w, 0.0f);
    corners[3] = glm::vec3(r.x + r.z, r.y, 0.0f);
}

bool RectTransform::ContainsScreenPoint(glm::vec2 p) const { return Contains(screenRect(), p); }

bool RectTransform::Contains(const glm::vec4& r, glm::vec2 p) {
    // A negative scale gives a negative width or height, so the edges are sorted before comparing.
    // Points on an edge count as inside.
    float x0 = std::min(r.x, r.x + r.z), x1 = std::max(r.x, r.x + r.z);
    float y0 = std::min(r.y, r.y + r.w), y1 = std::max(r.y, r.y + r.w);
    return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
}

glm::vec2 RectTransform::screenPosition() const {
    Frame f = frame();
    return glm::vec2(f.screen.x, f.screen.y) + glm::vec2(f.screen.z, f.screen.w) * pivot;
}

void RectTransform::SetScreenPosition(glm::vec2 p) {
    if (isCanvasRoot()) return;
    glm::vec2 ppu = parentFrame().pixelsPerUnit;
    if (ppu.x == 0.0f || ppu.y == 0.0f) return;
    // anchoredPosition is in the parent's units, so the pixel distance is divided by the parent's
    // scale, not by this rectangle's own. The zero check above protects this division.
    anchoredPosition += (p - screenPosition()) / ppu;
}

glm::vec2 RectTransform::localPosition() const {
    RectTransform* p = parentRect();
    glm::vec2 parentSize = p ? p->size() : (rootCanvas() ? rootCanvas()->size() : size());
    // Without a parent rectangle, positions are measured from the middle of the canvas.
    glm::vec2 parentPivot = p ? p->pivot : glm::vec2(0.5f);
    // The anchor reference point relative to the parent's pivot, plus the offset from it.
    glm::vec2 anchorRef = (anchorMin + (anchorMax - anchorMin) * pivot - parentPivot) * parentSize;
    return anchorRef + anchoredPosition + glm::vec2(transform()->localPosition());
}

void RectTransform::SetLocalPosition(glm::vec2 local) { anchoredPosition += local - localPosition(); }

bool RectTransform::ScreenPointToLocalPoint(glm::vec2 screenPoint, glm::vec2& local) const {
    Frame f = frame();
    // On this early return `local` is left unwritten, so callers must test the result first.
    if (f.pixelsPerUnit.x == 0.0f || f.pixelsPerUnit.y == 0.0f) return false;
    glm::vec2 pivotPx = glm::vec2(f.screen.x, f.screen.y) + glm::vec2(f.screen.z, f.screen.w) * pivot;
    local = (screenPoint - pivotPx) / f.pixelsPerUnit;
    return true;
}

}  // namespace Engine
