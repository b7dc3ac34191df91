#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/input/Finger.h"

namespace Engine {

class Graphic;

// Base of the controls that take pointers (Button, Toggle, Slider). The event system sends
// it press, drag, release and click; it tints its target graphic by state.
class Selectable : public Component {
public:
    bool interactable = true;
    // Tinted by state; the Graphic on the same object when left empty.
    ObjectRef<Graphic> targetGraphic;
    glm::vec4 normalColor{1.0f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // interactable, enabled, active, and no canvas group above says otherwise.
    bool IsInteractable() const;
    // A finger that pressed this control is still down.
    bool isPressed() const { return _pressCount > 0; }

    // Pointer hooks, called by the event system.
    virtual void OnPointerDown(Finger&) {}
    virtual void OnDrag(Finger&) {}
    virtual void OnPointerUp(Finger&) {}
    // A press and a release over this control while it is interactable.
    virtual void OnPointerClick(Finger&) {}
    // True for a control that a finger moves across (a slider): inside a scrolling window it
    // keeps a finger that moves instead of handing it to the scroll.
    virtual bool KeepsDrag() const { return false; }

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override { RefreshTint(); }
    void RefreshTint();

private:
    friend class EventSystem;
    int _pressCount = 0;
};

}  // namespace Engine
