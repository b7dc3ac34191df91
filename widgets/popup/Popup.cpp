#include "widgets/popup/Popup.h"

#include "engine/framework/ComponentCache.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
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
    OnStart();
}

void Popup::Hide() {
    if (_hideTween.IsPlaying()) return;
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
