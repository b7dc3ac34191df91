#include "game/DragAid.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioManager.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "game/Car.h"
#include "game/FloatObject.h"
#include "game/FloatObjectIcon.h"
#include "game/Game.h"
#include "game/GameLevel.h"
#include "widgets/toast/Toast.h"

namespace Ondrel::Game {

using namespace Engine;

namespace {

void SetOnTop(GameObject* go, bool on) {
    for (MeshRenderer* r : go->GetComponentsInChildren<MeshRenderer>(true)) r->drawOnTop = on;
}

// Seconds of the icon's way back to its slot, and of the shake when it gets there.
constexpr float FlyBack = 0.22f, Shake = 0.35f;
// Seconds a piece must be held before its refusal counts as a drop somewhere.
constexpr double MinAimSeconds = 0.25;
// Units of screen kept free between the full tray and the control column, and at least between
// the safe area's left edge and the tray (as Back has).
constexpr float ColumnGap = 20.0f, TrayMargin = 20.0f;

}  // namespace

void DragAid::Update() {
    GameLevel* board = game ? game->gameLevel() : nullptr;
    if (board != _board.Get()) Attach(board);
    if (board) board->holdAboveMm = holdAboveMm;
}

void DragAid::Attach(GameLevel* board) {
    _board = board;
    _held = nullptr;
    _boardListener.Reset();  // off the old board
    if (board)
        _boardListener = board->OnCreateLastFloatObject.Subscribe([this](bool last) {
            if (!last) OnRefused();
        });
}

void DragAid::LateUpdate() {
    GameLevel* board = _board.Get();
    FloatObject* piece = board ? board->draggingFloatObject() : nullptr;
    if (piece != _held.Get()) {
        if (piece) {
            SetOnTop(piece->gameObject(), true);
            Play(pickUpSound);
            _heldSince = Time::unscaledTime();
        }
        // A placed piece takes its place among the rest again (a refused one is going anyway).
        if (FloatObject* was = _held.Get()) SetOnTop(was->gameObject(), false);
        _held = piece;
    }
    UpdateTray(board);
    if (piece) {
        _lastHeldAt = piece->transform()->position();
        PlaceMarker(*piece);
    } else if (GameObject* m = marker.Get(); m && m->activeSelf()) {
        m->SetActive(false);
    }
}

void DragAid::UpdateTray(GameLevel* board) {
    GameObject* panel = tray.Get();
    if (!panel) return;
    bool wanted = false;
    RectTransform* last = nullptr;
    if (board)
        for (const auto& icon : board->icons)
            if (icon && icon->gameObject()->activeSelf()) {
                wanted = true;
                last = icon->GetComponent<RectTransform>();
            }
    // As wide as its icons: from its left edge to the right edge of the last one still in it.
    auto* panelRect = panel->GetComponent<RectTransform>();
    if (panelRect) KeepTrayInside(*panelRect);
    if (panelRect && board) FitIcons(*board, *panelRect);
    if (panelRect && last) {
        if (_fullTrayWidth <= 0.0f) _fullTrayWidth = panelRect->sizeDelta.x;
        const glm::vec4 p = panelRect->screenRect(), r = last->screenRect();
        const float ppu = panelRect->parentFrame().pixelsPerUnit.x;
        if (ppu > 0.0f) {
            // Where the layout puts the icon, not where a flight back to it has got to.
            const float right = r.x + r.z - last->transform()->localPosition().x * last->parentFrame().pixelsPerUnit.x;
            const float width = std::clamp((right - p.x) / ppu + trayEndPadding, 0.0f, _fullTrayWidth);
            panelRect->SetSizeWithCurrentAnchors({width, panelRect->size().y});
        }
    }
    if (Car* car = game ? game->car() : nullptr; car && car->motorRunning()) wanted = false;
    Transform* t = panel->transform();
    const float now = t->localScale().y;
    const float step = trayShrinkSeconds > 0.0f ? Time::unscaledDeltaTime() / trayShrinkSeconds : 1.0f;
    const float next = wanted ? std::min(1.0f, now + step) : std::max(0.0f, now - step);
    // It stays active (the board lays its icons out in it); at no height nothing of it is drawn
    // or can be touched.
    if (next != now) t->SetLocalScale({1.0f, next, 1.0f});
}

void DragAid::KeepTrayInside(RectTransform& panel) {
    // The tray stands where the content puts it, left of the screen's middle; on a narrow
    // screen that place falls off the left edge, and then it starts at the edge instead.
    if (!_trayHomeX) _trayHomeX = panel.anchoredPosition.x;
    const float ppu = panel.parentFrame().pixelsPerUnit.x;
    if (ppu <= 0.0f) return;
    const float homeLeft = panel.screenRect().x + (*_trayHomeX - panel.anchoredPosition.x) * ppu;
    const float leastLeft = Screen::safeArea().x + TrayMargin * ppu;
    const float x = *_trayHomeX + std::max(0.0f, leastLeft - homeLeft) / ppu;
    if (x != panel.anchoredPosition.x) panel.anchoredPosition.x = x;
}

void DragAid::FitIcons(GameLevel& board, RectTransform& panel) {
    // Measured while the tray is full, so the icons keep one size for the whole attempt.
    RectTransform* content = nullptr;
    RectTransform* last = nullptr;
    for (const auto& icon : board.icons) {
        if (!icon || !icon->gameObject()->activeSelf()) return;
        last = icon->GetComponent<RectTransform>();
        if (!last) return;
        if (Transform* parent = icon->transform()->parent())
            content = parent->gameObject()->GetComponent<RectTransform>();
    }
    const RectTransform* column = controls.Get();
    if (!content || !last || !column) return;
    // Pixels per unit of the content as it is drawn now, and as it would be at its own size.
    const float contentPpu = content->pixelsPerUnit(), unscaledPpu = content->parentFrame().pixelsPerUnit.x;
    const float panelPpu = panel.pixelsPerUnit();
    if (contentPpu <= 0.0f || unscaledPpu <= 0.0f || panelPpu <= 0.0f) return;
    const glm::vec4 c = content->screenRect(), r = last->screenRect(), k = column->screenRect();
    // The icons' extent in the content's own units, whatever scale it has now; a flight back
    // to a slot does not count.
    const float right = r.x + r.z - last->transform()->localPosition().x * last->parentFrame().pixelsPerUnit.x;
    const float extent = (right - c.x) / contentPpu;
    const float iconUnits = std::min(std::abs(r.z), std::abs(r.w)) / contentPpu;
    const float room = std::min(k.x, k.x + k.z) - c.x - (trayEndPadding + ColumnGap) * panelPpu;
    if (extent <= 0.0f || iconUnits <= 0.0f || room <= 0.0f) return;
    const float fit = room / (extent * unscaledPpu);
    const float smallest = minIconMm * Screen::PixelsPerMillimetre() / (iconUnits * unscaledPpu);
    const float scale = std::clamp(fit, std::min(1.0f, smallest), 1.0f);
    if (std::abs(scale - content->transform()->localScale().x) > 1e-4f)
        content->transform()->SetLocalScale({scale, scale, 1.0f});
}

void DragAid::PlaceMarker(FloatObject& piece) {
    GameObject* m = marker.Get();
    if (!m) return;
    // The piece is held only after its first move; before that it sits where the template was.
    if (!piece.dragging()) {
        if (m->activeSelf()) m->SetActive(false);
        return;
    }
    const glm::vec3 at = piece.transform()->position();
    RaycastHit hit;
    const LayerMask below = LayerMask::GetMask({"Wave", "Ground", "Obstacle", "Prop"});
    if (!Physics::Raycast(at + glm::vec3(0.0f, 0.05f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), hit, 50.0f, below,
                          QueryTriggerInteraction::Collide)) {
        if (m->activeSelf()) m->SetActive(false);
        return;
    }
    // As wide as the piece.
    float width = 0.4f;
    for (MeshRenderer* r : piece.gameObject()->GetComponentsInChildren<MeshRenderer>()) {
        const auto [lo, hi] = r->WorldBounds();
        width = std::max(width, hi.x - lo.x);
    }
    if (!m->activeSelf()) m->SetActive(true);
    Transform* t = m->transform();
    t->SetPosition({at.x, hit.point.y + 0.02f, at.z});
    glm::vec3 s = t->localScale();
    t->SetLocalScale({width, s.y, s.z});
    if (auto* r = m->GetComponent<MeshRenderer>()) r->material.color = piece.canPlace() ? freeColor : blockedColor;
}

void DragAid::OnRefused() {
    Play(refuseSound);
    Play(knockSound, 0.6f);
    // A piece let go of at once (a tap on its icon) was never put anywhere: nothing to explain.
    const bool aimed = _held && Time::unscaledTime() - _heldSince >= MinAimSeconds;
    if (aimed && ++_refusals == 1 && !refusedMessage.empty()) Widgets::Toast::Toast::Show(refusedMessage);
    GameLevel* board = _board.Get();
    Camera* camera = Camera::main();
    if (!board || !camera) return;
    FloatObjectIcon* icon = nullptr;
    // The one shown again: icons are used in order, so it is the first one still in the tray.
    for (auto& i : board->icons)
        if (i && i->gameObject()->activeSelf()) {
            icon = i.Get();
            break;
        }
    auto* rect = icon ? icon->GetComponent<RectTransform>() : nullptr;
    RectTransform* parent = rect ? rect->parentRect() : nullptr;
    if (!rect || !parent) return;
    // From where the piece was, in the tray's units, back to the slot; then a shake.
    const glm::vec3 screen = camera->WorldToScreenPoint(_lastHeldAt);
    const float ppu = parent->pixelsPerUnit();
    if (ppu <= 0.0f) return;
    Transform* t = rect->transform();
    Tweens::Kill(t, false);
    const glm::vec2 from = (glm::vec2(screen) - rect->screenPosition()) / ppu + glm::vec2(t->localPosition());
    t->SetLocalPosition({from, 0.0f});
    const ObjectRef<Transform> ref(t);
    Tweens::Float([] { return 0.0f; },
                  [ref, from](float k) {
                      if (ref) ref->SetLocalPosition({from * (1.0f - k), 0.0f});
                  },
                  1.0f, FlyBack, t)
        .SetEase(Ease::OutQuad)
        .OnComplete([ref] {
            if (!ref) return;
            Tweens::Float([] { return 0.0f; },
                          [ref](float k) {
                              if (ref)
                                  ref->SetLocalPosition({std::sin(k * 6.0f * 3.14159265f) * (1.0f - k) * 18.0f, 0, 0});
                          },
                          1.0f, Shake, ref.Get());
        });
}

void DragAid::Play(const std::shared_ptr<AudioClip>& clip, float volume) {
    if (!clip) return;
    AudioManager* audio = AudioManager::Instance();
    if (!audio) return;
    AudioConfig config;
    config.volume = volume;
    audio->SoundEffects().Play(clip, config);
}

}  // namespace Ondrel::Game
