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

    // How many groups are enabled on objects active in their scenes now. With none, no control
    // can be locked by one, and a control need not look at its parents every frame to know it.
    static int EnabledCount() { return _enabledCount; }

    ~CanvasGroup() override { Uncount(); }
    void OnEnable() override {
        if (!_counted) ++_enabledCount;
        _counted = true;
    }
    void OnDisable() override { Uncount(); }

private:
    void Uncount() {
        if (_counted) --_enabledCount;
        _counted = false;
    }

    bool _counted = false;
    static inline int _enabledCount = 0;
};

}  // namespace Engine
