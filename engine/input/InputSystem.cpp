/*
 * Turns SDL mouse and touch events into per-scene fingers in two stages. Incoming changes are only
 * queued in _pending; OnFrameBegin drops the fingers that went up last frame, resets the per-frame
 * state and then replays the queue through Apply, which updates a finger before it notifies.
 * _fingers owns the objects and _view is a sorted list of raw pointers into it, so the two have to
 * be rebuilt together. _touchIndex and _mouseButtons follow the devices as events arrive, ahead of
 * the queued fingers.
 */
#include "engine/input/InputSystem.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"

namespace Engine {

InputSystem::InputSystem() {
    _pauseListener = Application::pauseChanged.Subscribe([this](bool paused) {
        if (paused) CancelAll();
    });
}

InputSystem::~InputSystem() = default;

InputSystem* InputSystem::Current() {
    Scene* s = Scene::Active();
    return s ? &s->System<InputSystem>() : nullptr;
}

void InputSystem::PointerDown(int index, glm::vec2 p, int buttons) {
    _pending.push_back({Kind::Down, index, p, buttons});
}
// The -1 means "buttons unchanged": Apply overwrites a finger's buttons only when the value is
// zero or more.
void InputSystem::PointerMove(int index, glm::vec2 p) { _pending.push_back({Kind::Move, index, p, -1}); }
void InputSystem::PointerUp(int index, glm::vec2 p) { _pending.push_back({Kind::Up, index, p, 0}); }

// Queues the lifts instead of applying them, so fingerUp still runs at the start of a frame like
// any other release.
void InputSystem::CancelAll() {
    for (auto& f : _fingers)
        if (f->isDown) _pending.push_back({Kind::Cancel, f->index, f->screenPosition, 0});
    // With the touch ids and button bits forgotten, late motion or release events for these
    // presses find no index or no held button, and queue nothing.
    _touchIndex.clear();
    _mouseButtons = 0;
}

Finger* InputSystem::FindFinger(int index) const {
    for (auto& f : _fingers)
        if (f->index == index) return f.get();
    return nullptr;
}

void InputSystem::OnFrameBegin() {
    // Fingers that went up last frame are gone; the rest start the frame where they are.
    std::erase_if(_fingers, [](const std::unique_ptr<Finger>& f) { return !f->isDown; });
    // Age grows only here, so a press that goes down and up within one frame's queue has age 0.
    for (auto& f : _fingers) {
        f->lastScreenPosition = f->screenPosition;
        f->down = false;
        f->age += Time::unscaledDeltaTime();
    }
    // Needed before any handler runs: _view may still point at the fingers erased above.
    RebuildView();
    // Handlers may feed more pointer changes; those wait for the next frame.
    std::vector<Pending> pending;
    pending.swap(_pending);
    for (const Pending& p : pending) Apply(p);
}

void InputSystem::Apply(const Pending& p) {
    Finger* f = FindFinger(p.index);
    switch (p.kind) {
        case Kind::Down: {
            if (f && f->isDown) {  // a second down without an up: treat as a move
                f->screenPosition = p.position;
                fingerMoved.Invoke(*f);
                return;
            }
            // The index can still belong to a finger lifted earlier in this same queue (up, then
            // down again). It is replaced so that an index stays unique.
            if (f) std::erase_if(_fingers, [&](const std::unique_ptr<Finger>& x) { return x.get() == f; });
            auto owned = std::make_unique<Finger>();
            f = owned.get();
            f->index = p.index;
            // A fresh serial per press, starting at 1, tells two presses with the same index
            // apart; FingerFilter stores serials for that reason.
            f->serial = ++_nextSerial;
            f->screenPosition = f->startScreenPosition = f->lastScreenPosition = p.position;
            f->isDown = f->down = true;
            f->buttons = p.buttons;
            // Decided once, at the press position; without an installed isOverGui it is false.
            f->startedOverGui = isOverGui && isOverGui(p.position);
            _fingers.push_back(std::move(owned));
            // Sorting moves the unique_ptrs, not the fingers, so f stays valid for the
            // notifications below.
            RebuildView();
            fingerDown.Invoke(*f);
            onFingerDown().Invoke(*f);
            return;
        }
        case Kind::Move:
            if (!f || !f->isDown) return;
            f->screenPosition = p.position;
            if (p.buttons >= 0) f->buttons = p.buttons;
            fingerMoved.Invoke(*f);
            return;
        case Kind::Up:
        case Kind::Cancel: {
            // A release or cancel for a finger that is unknown or already up is dropped, so
            // fingerUp runs once per press.
            if (!f || !f->isDown) return;
            f->screenPosition = p.position;
            f->isDown = false;
            f->up = true;
            f->cancelled = p.kind == Kind::Cancel;
            f->buttons = 0;
            const InputSettings& taps = settings();
            // The threshold is relative to a screen 1080 high: a swipeThreshold of 50 allows 25 at
            // height 540 and 100 at height 2160.
            float slop = taps.swipeThreshold * static_cast<float>(std::max(1, Screen::height())) / 1080.0f;
            f->tapped = p.kind == Kind::Up && f->age <= taps.tapThreshold && glm::length(f->SwipeScreenDelta()) <= slop;
            fingerUp.Invoke(*f);
            onFingerUp().Invoke(*f);
            return;
        }
    }
}

// Must follow every insertion into or removal from _fingers. Fingers that went up this frame stay
// listed until the next OnFrameBegin.
void InputSystem::RebuildView() {
    std::sort(_fingers.begin(), _fingers.end(),
              [](const std::unique_ptr<Finger>& a, const std::unique_ptr<Finger>& b) { return a->index < b->index; });
    _view.clear();
    for (auto& f : _fingers) _view.push_back(f.get());
}

// Gives a new touch the lowest free index: with 0 and 2 in use it gets 1. Index 0 also counts as
// taken while a mouse button is held. An unknown id without allocate gives -1.
int InputSystem::TouchIndex(int64_t id, bool allocate) {
    if (auto it = _touchIndex.find(id); it != _touchIndex.end()) return it->second;
    if (!allocate) return -1;
    int index = 0;
    auto taken = [&](int i) {
        if (_mouseButtons && i == 0) return true;
        for (auto& [k, v] : _touchIndex)
            if (v == i) return true;
        return false;
    };
    while (taken(index)) ++index;
    _touchIndex[id] = index;
    return index;
}

namespace {

// Scales from window size to screen size and flips y, which SDL counts from the top. In an 800x600
// window on a 1600x1200 screen, (100, 50) becomes (200, 1100). An unknown window leaves the scale
// at 1.
glm::vec2 MouseToScreen(uint32_t windowId, int x, int y) {
    int ww = Screen::width(), wh = Screen::height();
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(w, &ww, &wh);
    float sx = ww > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(ww) : 1.0f;
    float sy = wh > 0 ? static_cast<float>(Screen::height()) / static_cast<float>(wh) : 1.0f;
    return glm::vec2(static_cast<float>(x) * sx, static_cast<float>(Screen::height()) - static_cast<float>(y) * sy);
}

// SDL gives touches as fractions of the window, y downwards: (0.25, 0.25) on 1600x1200 becomes
// (400, 900).
glm::vec2 TouchToScreen(float x, float y) {
    return glm::vec2(x * static_cast<float>(Screen::width()), (1.0f - y) * static_cast<float>(Screen::height()));
}

int ButtonBit(uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        case SDL_BUTTON_RIGHT:
            return 4;
        default:
            return 0;
    }
}

}  // namespace

bool InputSystem::HandleSdlEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            int bit = ButtonBit(e.button.button);
            if (!bit) return true;
            glm::vec2 p = MouseToScreen(e.button.windowID, e.button.x, e.button.y);
            int before = _mouseButtons;
            if (e.type == SDL_MOUSEBUTTONDOWN)
                _mouseButtons |= bit;
            else
                _mouseButtons &= ~bit;
            // All buttons share finger 0: the first press is its down and the last release its up.
            // Left, then right, then releasing left gives the bits 1, 5, 4: a down followed by two
            // moves that carry the new buttons.
            if (!before && _mouseButtons)
                PointerDown(0, p, _mouseButtons);
            else if (before && !_mouseButtons)
                PointerUp(0, p);
            else if (before != _mouseButtons)
                _pending.push_back({Kind::Move, 0, p, _mouseButtons});
            return true;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            // Hovering with no button held produces no finger.
            if (_mouseButtons) PointerMove(0, MouseToScreen(e.motion.windowID, e.motion.x, e.motion.y));
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            HandleTouch(e);
            return true;
        default:
            return false;
    }
}

void InputSystem::HandleTouch(const SDL_Event& e) {
    // SDL's touch copies of mouse events: the mouse is already finger 0.
    if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
    glm::vec2 p = TouchToScreen(e.tfinger.x, e.tfinger.y);
    if (e.type == SDL_FINGERDOWN) {
        PointerDown(TouchIndex(e.tfinger.fingerId, true), p);
        return;
    }
    int index = TouchIndex(e.tfinger.fingerId, false);
    // The touch was forgotten by CancelAll or its down was never seen.
    if (index < 0) return;
    if (e.type == SDL_FINGERMOTION) {
        PointerMove(index, p);
    } else {
        PointerUp(index, p);
        // The index is free at once, even though the up is still queued: a new touch that reuses
        // it is queued behind that up.
        _touchIndex.erase(e.tfinger.fingerId);
    }
}

}  // namespace Engine
