#pragma once
#include <vector>

#include "engine/assets/PersistentCall.h"
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace Engine {

// A control that reports presses and clicks (a press and release over it).
class Button : public Selectable {
public:
    Event<> onClick;
    // Calls set up in content, made after the listeners of onClick.
    std::vector<PersistentCall> onClickCalls;
    // As soon as a finger goes down on it (controls that start a drag listen to this).
    Event<> onPress;
    // Calls set up in content, made when a finger goes down on it (a drag out of a tray).
    std::vector<PersistentCall> onPressCalls;

    // A click from code (scripts): runs onClick when the button is interactable.
    void Click();

    void OnPointerDown(Finger&) override;
    void OnPointerClick(Finger&) override;

private:
    void RaiseClick();
};

}  // namespace Engine
