/*
 * Flips an on/off state on a click, keeps a checkmark object's active state equal to it, and
 * reports a change to code listeners first, then to content calls.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/GameObject.h"

namespace Engine {

void Toggle::Awake() {
    Selectable::Awake();
    ShowCheckmark();
}

void Toggle::SetIsOn(bool value, bool notify) {
    // Setting the current value again returns here, so listeners hear about real changes only.
    if (_isOn == value) return;
    _isOn = value;
    ShowCheckmark();
    if (notify) {
        onValueChanged.Invoke(_isOn);
        InvokeAll(onValueChangedCalls, _isOn);
    }
}

void Toggle::OnPointerClick(Finger&) { SetIsOn(!_isOn); }

void Toggle::ShowCheckmark() {
    if (GameObject* c = checkmark.Get()) c->SetActive(_isOn);
}

}  // namespace Engine
