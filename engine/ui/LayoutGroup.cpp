/*
 * Shared steps for layout groups: collect the children to arrange, turn the alignment into
 * fractions, and write each child's rectangle.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    Transform* t = transform();
    for (size_t i = 0; i < t->childCount(); ++i) {
        GameObject* child = t->GetChild(i)->gameObject();
        if (!child->activeSelf() || child->IsDestroyPending()) continue;
        if (auto* r = child->GetComponent<RectTransform>()) out.push_back(r);
    }
    return out;
}

void LayoutGroup::Place(RectTransform* child, glm::vec2 lowerLeft, glm::vec2 size) {
    child->anchorMin = child->anchorMax = glm::vec2(0.0f);
    child->sizeDelta = size;
    // The position refers to the pivot, not the corner: a corner at 20, size 100 and pivot 0.5
    // give 70.
    child->anchoredPosition = lowerLeft + size * child->pivot;
}

glm::vec2 LayoutGroup::AlignmentFraction() const {
    int a = static_cast<int>(childAlignment);
    // Relies on the enum running row by row from the upper left: value 5 gives x = 1, y = 0.5.
    return glm::vec2(0.5f * static_cast<float>(a % 3), 1.0f - 0.5f * static_cast<float>(a / 3));
}

}  // namespace Engine
