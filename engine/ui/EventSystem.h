#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/SceneSystem.h"
#include "engine/input/Finger.h"

namespace Engine {

class GameObject;
class Graphic;
class ScrollRect;
class Selectable;

// Sends pointer events from the scene's fingers to the UI. The top-most element under a
// finger (raycast targets only, skipping subtrees whose canvas groups do not block raycasts)
// takes the press; the nearest control at or above it gets it if it is interactable. A click
// needs the release over the same control, by a finger the player lifted (not a cancel).
// A finger that goes down inside a ScrollRect and moves far enough becomes that window's drag: the
// control it pressed lets go of it without a click. A scene gets one as soon as it has a canvas.
class EventSystem final : public SceneSystem {
public:
    struct Hit {
        Graphic* graphic = nullptr;
        GameObject* gameObject = nullptr;
    };

    // The event system of the active scene (created and hooked to its input on first use).
    static EventSystem* Current();

    // Listens to the scene's InputSystem; safe to call again.
    void Attach();

    // Elements under a screen point, top-most first.
    std::vector<Hit> RaycastAll(glm::vec2 screenPoint) const;
    // True when a raycast target of the UI is under the point.
    bool IsPointerOverGameObject(glm::vec2 screenPoint) const;
    // The control a finger pressed and still holds, or null.
    Selectable* PressedBy(const Finger& finger) const;

    // A control took a finger's press (before its own press hook runs): for a tap sound.
    Event<Selectable&> controlPressed;

private:
    Selectable* ControlAt(glm::vec2 screenPoint) const;
    ScrollRect* ScrollAt(glm::vec2 screenPoint) const;
    // Hands a finger that moved far enough to its scrolling window; false while it stays a press.
    bool HandToScroll(Finger& f);
    // The press of `f` on `s` ends: its tint and its pointer-up, no click.
    static void LetGo(Selectable& s, Finger& f);
    void OnDown(Finger& f);
    void OnMove(Finger& f);
    void OnUp(Finger& f);

    bool _attached = false;
    Subscription _inputListeners[3];                               // finger down, moved, up
    std::unordered_map<uint64_t, ObjectRef<Selectable>> _presses;  // by finger serial
    struct ScrollPress {
        ObjectRef<ScrollRect> window;
        bool dragging = false;
    };
    std::unordered_map<uint64_t, ScrollPress> _scrolls;  // by finger serial
};

}  // namespace Engine
