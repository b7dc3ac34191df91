/*
 * Runs a window from fade-in to destruction and keeps it within the canvas. Awake makes the
 * content transparent, Show stores the data and starts the fade-in, and Start lays out the mask,
 * calls OnStart and measures the content. Show has to come before Start, or OnStart finds no data.
 * Hide fades the same opacity group out and then destroys the object.
 */
#include "widgets/popup/Popup.h"

#include <algorithm>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/framework/ComponentCache.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "widgets/popup/PopupManager.h"

namespace Ondrel::Widgets::Popup {

using namespace Engine;

namespace {

// Stretches a rectangle over its parent, one unit beyond it at the top right.
void StretchOver(RectTransform* r) {
    if (!r) return;
    r->SetOffsetMax({1.0f, 1.0f});
    r->SetOffsetMin({0.0f, 0.0f});
    r->anchorMax = {1.0f, 1.0f};
    r->anchorMin = {0.0f, 0.0f};
}

// The fade sets out from the group's current opacity, so hiding halfway through a fade-in goes on
// from there.
Tween FadeTo(CanvasGroup* group, float alpha) {
    return Tweens::Float([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, alpha,
                         Popup::FadeSeconds, group)
        .SetEase(Ease::Linear);
}

}  // namespace

CanvasGroup* Popup::ContentGroup() const {
    RectTransform* c = content.Get();
    return c ? ComponentCache::GetOrAdd<CanvasGroup>(c->gameObject()) : nullptr;
}

void Popup::Awake() {
    if (Button* b = closeButton.Get()) b->onClick.Add([this] { OnClickClose(); }, this);
    if (CanvasGroup* g = ContentGroup()) g->alpha = 0.0f;
}

void Popup::Show(std::any data) {
    if (_showTween.IsPlaying()) return;
    _data = std::move(data);
    if (CanvasGroup* g = ContentGroup()) _showTween = FadeTo(g, 1.0f);
}

void Popup::Start() {
    _rectTransform = ObjectRef<RectTransform>(ComponentCache::Get<RectTransform>(gameObject()));
    StretchOver(_rectTransform.Get());
    if (RectTransform* m = mask.Get()) {
        StretchOver(m);
        if (auto* image = ComponentCache::Get<Image>(m->gameObject()))
            image->color = {0.0f, 0.0f, 0.0f, showMask ? 180.0f / 255.0f : 0.0f};
    }
    // OnStart may change the widgets, so the content is measured after it; later changes are not
    // measured until the canvas changes size.
    OnStart();
    FitContent();
}

void Popup::LateUpdate() { FitContent(); }

void Popup::FitContent() {
    RectTransform* c = content.Get();
    const Canvas* canvas = c ? c->rootCanvas() : nullptr;
    if (!canvas || canvas->size() == _fittedFor) return;
    _fittedFor = canvas->size();
    // Back to full size first, or the rectangles below would include the previous fit.
    c->transform()->SetLocalScale({1.0f, 1.0f, 1.0f});
    _fitScale = 1.0f;
    // The window and what stands on it: the content's children and theirs.
    glm::vec4 bounds{1e9f, 1e9f, -1e9f, -1e9f};
    auto add = [&](Transform* t) {
        auto* r = t->GetComponent<RectTransform>();
        if (!r || !t->gameObject()->activeSelf()) return;
        const glm::vec4 s = r->screenRect();
        // Bounds hold the least x and y, then the greatest. A negative width is allowed for: x 100
        // and width -40 span 60 to 100.
        bounds = {std::min(bounds.x, std::min(s.x, s.x + s.z)), std::min(bounds.y, std::min(s.y, s.y + s.w)),
                  std::max(bounds.z, std::max(s.x, s.x + s.z)), std::max(bounds.w, std::max(s.y, s.y + s.w))};
    };
    for (size_t i = 0; i < c->transform()->childCount(); ++i) {
        Transform* child = c->transform()->GetChild(i);
        add(child);
        for (size_t j = 0; j < child->childCount(); ++j) add(child->GetChild(j));
    }
    // Nothing was measured, so the bounds are still inside out and the scale stays 1.
    if (bounds.z <= bounds.x) return;
    // Scaled about the content's pivot, kept a little inside the canvas's area.
    const glm::vec4 area = canvas->screenArea();
    const float gap = 8.0f * canvas->scaleFactor();
    const glm::vec4 frame = c->screenRect();
    const glm::vec2 pivot{frame.x + frame.z * c->pivot.x, frame.y + frame.w * c->pivot.y};
    float scale = 1.0f;
    // Scaling moves an edge in proportion to its distance from the pivot: a reach of 500 with room
    // for 400 needs 0.8. The tightest side wins.
    auto fit = [&](float reach, float room) {
        if (reach > 0.0f && room > 0.0f) scale = std::min(scale, room / reach);
    };
    fit(pivot.x - bounds.x, pivot.x - area.x - gap);
    fit(bounds.z - pivot.x, area.x + area.z - gap - pivot.x);
    fit(pivot.y - bounds.y, pivot.y - area.y - gap);
    fit(bounds.w - pivot.y, area.y + area.w - gap - pivot.y);
    if (scale >= 1.0f) return;
    // The smallest control sets the floor.
    float smallest = 1e9f;
    for (Selectable* s : c->gameObject()->GetComponentsInChildren<Selectable>())
        if (auto* r = s->GetComponent<RectTransform>()) {
            const glm::vec4 sr = r->screenRect();
            smallest = std::min(smallest, std::min(std::abs(sr.z), std::abs(sr.w)));
        }
    // Touch size goes before fitting: a 100 pixel control at 8 pixels per millimetre must keep 72
    // pixels, so a scale of 0.6 is raised to 0.72. The inner min keeps small controls from
    // enlarging the content.
    if (smallest < 1e9f && smallest > 0.0f && Screen::dpi() > 0.0f)
        scale = std::max(scale, std::min(1.0f, minTouchMm * Screen::PixelsPerMillimetre() / smallest));
    _fitScale = scale;
    c->transform()->SetLocalScale({scale, scale, 1.0f});
}

void Popup::Hide() {
    if (_hideTween.IsPlaying()) return;
    // Otherwise both tweens would write the same opacity.
    _showTween.Kill(false);
    CanvasGroup* g = ContentGroup();
    if (!g) {
        Object::Destroy(gameObject());
        return;
    }
    ObjectRef<GameObject> self(gameObject());
    _hideTween = FadeTo(g, 0.0f).OnComplete([self] {
        if (GameObject* go = self.Get()) Object::Destroy(go);
    });
}

void Popup::Close() { PopupManager::HidePopup(popupName); }

void Popup::OnClickClose() { Close(); }

}  // namespace Ondrel::Widgets::Popup
