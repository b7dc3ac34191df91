/*
 * Runs listeners set in code before calls set in content; Click() checks IsInteractable itself,
 * while EventSystem checks it before OnPointerClick.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"

namespace Engine {

void Button::Click() {
    if (IsInteractable()) RaiseClick();
}

void Button::RaiseClick() {
    onClick.Invoke();
    InvokeAll(onClickCalls);
}

void Button::OnPointerDown(Finger&) {
    onPress.Invoke();
    InvokeAll(onPressCalls);
}

void Button::OnPointerClick(Finger&) { RaiseClick(); }

}  // namespace Engine
