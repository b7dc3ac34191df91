/*
 * Narrows a panel by working from what Start recorded: its laid-out width, its left edge and its
 * children's positions. Fit computes from these records and not from the last result, so repeated
 * fits don't add up.
 */
#include "widgets/TopBarFit.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Ondrel::Widgets {

using namespace Engine;

void TopBarFit::Start() {
    RectTransform* p = panel.Get();
    if (!p) return;
    _fullWidth = p->sizeDelta.x;
    // A pivot of 0.5 on a 600 wide panel at x 300 puts the left edge at 0.
    _left = p->anchoredPosition.x - _fullWidth * p->pivot.x;
    for (size_t i = 0; i < p->transform()->childCount(); ++i)
        if (auto* child = p->transform()->GetChild(i)->GetComponent<RectTransform>())
            _children.push_back({child, child->anchoredPosition});
    Fit();
}

void TopBarFit::LateUpdate() {
    const RectTransform* p = panel.Get();
    const Canvas* canvas = p ? p->rootCanvas() : nullptr;
    if (canvas && canvas->size() != _fittedFor) Fit();
}

void TopBarFit::Fit() {
    RectTransform* p = panel.Get();
    const RectTransform* c = column.Get();
    const Canvas* canvas = p ? p->rootCanvas() : nullptr;
    if (!p || !c || !canvas || _fullWidth <= 0.0f) return;
    _fittedFor = canvas->size();
    // Measured with the panel at its full width, where its left edge is the same at every width.
    p->sizeDelta.x = _fullWidth;
    p->anchoredPosition.x = _left + _fullWidth * p->pivot.x;
    const float ppu = p->pixelsPerUnit();
    if (ppu <= 0.0f) return;
    // Screen pixels become canvas units: a column at 1100 and a panel at 100, with 2 pixels per
    // unit, leave 500 - 20 = 480, which is 0.8 of a 600 wide panel.
    const float room = (c->screenRect().x - p->screenRect().x) / ppu - gap;
    // The inner min keeps the lower bound from passing the upper one, which std::clamp requires.
    const float width = std::clamp(room, std::min(minWidth, _fullWidth), _fullWidth);
    _scale = width / _fullWidth;
    p->sizeDelta.x = width;
    p->anchoredPosition.x = _left + width * p->pivot.x;
    for (const Child& child : _children) {
        RectTransform* rect = child.rect.Get();
        if (!rect) continue;
        rect->anchoredPosition = child.position * _scale;
        rect->transform()->SetLocalScale({_scale, _scale, 1.0f});
    }
}

}  // namespace Ondrel::Widgets
