/*
 * Turns the scene's finger events into presses, drags and clicks on controls, and into drags of
 * scroll windows. A finger going down can be entered in both _presses and _scrolls under its
 * serial. Each move asks HandToScroll first, and the control sees the drag only while the window
 * has not taken the finger. Handlers run through Scene::SafeCall and may destroy objects, so
 * entries are ObjectRefs that are checked again after calls.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiTreeWalker.h"

namespace Engine {

EventSystem* EventSystem::Current() {
    Scene* s = Scene::Active();
    if (!s) return nullptr;
    EventSystem& es = s->System<EventSystem>();
    es.Attach();
    return &es;
}

void EventSystem::Attach() {
    // Every Canvas::Awake and Current() call ends up here, so the flag keeps each finger event
    // from being subscribed twice.
    if (_attached) return;
    _attached = true;
    InputSystem& input = scene().System<InputSystem>();
    input.isOverGui = [this](glm::vec2 p) { return IsPointerOverGameObject(p); };
    _inputListeners[0] = input.fingerDown.Subscribe([this](Finger& f) { OnDown(f); });
    _inputListeners[1] = input.fingerMoved.Subscribe([this](Finger& f) { OnMove(f); });
    _inputListeners[2] = input.fingerUp.Subscribe([this](Finger& f) { OnUp(f); });
}

std::vector<EventSystem::Hit> EventSystem::RaycastAll(glm::vec2 p) const {
    std::vector<Hit> hits;
    UiTreeWalker::Walk(scene(), [&](const UiNode& node) {
        if (!node.blocksRaycasts || !RectMask::Contains(node.clip, p)) return;
        for (Graphic* g : node.graphics) {
            if (g->raycastTarget && g->HitTest(p, node.frame)) hits.push_back({g, node.gameObject});
        }
    });
    // The walk meets elements in drawing order, bottom first; reversing puts the top-most one at
    // the front, which ControlAt and ScrollAt rely on.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

bool EventSystem::IsPointerOverGameObject(glm::vec2 p) const { return !RaycastAll(p).empty(); }

Selectable* EventSystem::PressedBy(const Finger& f) const {
    auto it = _presses.find(f.serial);
    return it == _presses.end() ? nullptr : it->second.Get();
}

Selectable* EventSystem::ControlAt(glm::vec2 p) const {
    std::vector<Hit> hits = RaycastAll(p);
    if (hits.empty()) return nullptr;
    // The top-most element decides: a control on it or above it, or nothing (it blocks).
    for (Transform* t = hits.front().gameObject->transform(); t; t = t->parent()) {
        std::vector<Selectable*> controls;
        t->gameObject()->GetComponents(controls);
        // A disabled control is passed over and the search goes on upwards, but an enabled one
        // that is not interactable is returned, and OnDown then drops the press instead of
        // offering it to a parent.
        for (Selectable* s : controls)
            if (s->enabled()) return s;
    }
    return nullptr;
}

ScrollRect* EventSystem::ScrollAt(glm::vec2 p) const {
    std::vector<Hit> hits = RaycastAll(p);
    if (hits.empty()) return nullptr;
    for (Transform* t = hits.front().gameObject->transform(); t; t = t->parent())
        if (auto* window = t->gameObject()->GetComponent<ScrollRect>(); window && window->isActiveAndEnabled())
            return window;
    return nullptr;
}

bool EventSystem::HandToScroll(Finger& f) {
    auto it = _scrolls.find(f.serial);
    if (it == _scrolls.end()) return false;
    ScrollRect* window = it->second.window.Get();
    // A window destroyed or disabled during the press gives up the finger, and later moves go to
    // the pressed control again.
    if (!window || !window->isActiveAndEnabled()) {
        _scrolls.erase(it);
        return false;
    }
    if (it->second.dragging) {
        Scene::SafeCall([&] { window->Drag(f); });
        return true;
    }
    Selectable* pressed = PressedBy(f);
    // A control that keeps its drag, for as long as it holds the finger, stops the window from
    // taking over however far the finger goes.
    if (pressed && pressed->KeepsDrag()) return false;
    const float threshold = window->dragThresholdMm * Screen::PixelsPerMillimetre();
    // Measured from where the finger went down, not from the last move, so a slow drag still adds
    // up to the threshold.
    if (glm::length(f.screenPosition - f.startScreenPosition) < threshold) return false;
    it->second.dragging = true;
    // Copied because LetGo runs the control's own code, which may destroy the window or change
    // _scrolls; the iterator is not used after this.
    ObjectRef<ScrollRect> held = it->second.window;
    if (pressed) {
        // The control lets go, as if the finger had left it: no click follows.
        _presses.erase(f.serial);
        LetGo(*pressed, f);
    }
    if (ScrollRect* w = held.Get()) Scene::SafeCall([&] { w->BeginDrag(f); });
    return true;
}

void EventSystem::LetGo(Selectable& s, Finger& f) {
    // A count rather than a flag, since several fingers may hold one control: with two down, the
    // first release leaves 1.
    if (s._pressCount > 0) --s._pressCount;
    s.RefreshTint();
    Scene::SafeCall([&] { s.OnPointerUp(f); });
}

void EventSystem::OnDown(Finger& f) {
    // Noted before the control is looked up, so a window can be dragged even from a spot where no
    // control takes the press.
    if (ScrollRect* window = ScrollAt(f.screenPosition)) _scrolls[f.serial] = {ObjectRef<ScrollRect>(window), false};
    Selectable* s = ControlAt(f.screenPosition);
    if (!s || !s->IsInteractable()) return;
    _presses[f.serial] = s;
    ++s->_pressCount;
    s->RefreshTint();
    // Listeners of controlPressed may destroy the control, so the reference is tested before its
    // own hook is called.
    ObjectRef<Selectable> ref(s);
    Scene::SafeCall([&] { controlPressed.Invoke(*s); });
    if (!ref) return;
    Scene::SafeCall([&] { s->OnPointerDown(f); });
}

void EventSystem::OnMove(Finger& f) {
    if (HandToScroll(f)) return;
    if (Selectable* s = PressedBy(f)) Scene::SafeCall([&] { s->OnDrag(f); });
}

void EventSystem::OnUp(Finger& f) {
    if (auto sc = _scrolls.find(f.serial); sc != _scrolls.end()) {
        ObjectRef<ScrollRect> window = sc->second.window;
        const bool dragging = sc->second.dragging;
        // Erased before EndDrag runs, so the handler finds the finger already released from the
        // window.
        _scrolls.erase(sc);
        if (dragging && window) Scene::SafeCall([&] { window->EndDrag(f); });
    }
    auto it = _presses.find(f.serial);
    if (it == _presses.end()) return;
    ObjectRef<Selectable> ref = it->second;
    _presses.erase(it);
    Selectable* s = ref.Get();
    if (!s) return;
    LetGo(*s, f);
    // LetGo ran OnPointerUp, which may have destroyed, moved or locked the control, so everything
    // is checked afresh at the release point.
    if (ref && !f.cancelled && ControlAt(f.screenPosition) == s && s->IsInteractable())
        Scene::SafeCall([&] { s->OnPointerClick(f); });
}

}  // namespace Engine
