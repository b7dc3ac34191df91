/*
 * Derives a control's usable state from its own flags and the canvas groups above it, and tints
 * the target graphic accordingly.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace Engine {

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    RefreshTint();
}

void Selectable::OnDisable() {
    // Drops held presses, so the control doesn't come back still looking pressed.
    _pressCount = 0;
    RefreshTint();
}

bool Selectable::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    if (CanvasGroup::EnabledCount() == 0) return true;
    for (Transform* t = transform(); t; t = t->parent()) {
        auto* group = t->gameObject()->GetComponent<CanvasGroup>();
        if (!group || !group->enabled()) continue;
        if (!group->interactable) return false;
        // Tested after the group's own flag: a group can shut out its ancestors' settings but not
        // its own.
        if (group->ignoreParentGroups) break;
    }
    return true;
}

void Selectable::RefreshTint() {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    g->stateTint = !IsInteractable() ? disabledColor : isPressed() ? pressedColor : normalColor;
}

}  // namespace Engine
