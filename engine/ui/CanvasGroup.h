#pragma once
#include "engine/core/Component.h"

namespace Engine {

// Fades and locks a whole UI subtree: alpha multiplies down the tree (groups inside groups
// multiply too); a non-interactable group's controls ignore pointers; a group that does not
// block raycasts lets pointers fall through its whole subtree.
class CanvasGroup final : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    // Stops the groups above this one from counting.
    bool ignoreParentGroups = false;

    bool ReceivesFrameHooks() const override { return false; }
};

}  // namespace Engine
