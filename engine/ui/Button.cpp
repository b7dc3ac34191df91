#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"

namespace Engine {

void Button::Click() {
    if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerDown(Finger&) { onPress.Invoke(); }

void Button::OnPointerClick(Finger&) { onClick.Invoke(); }

}  // namespace Engine
