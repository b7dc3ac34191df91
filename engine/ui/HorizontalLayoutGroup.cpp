/*
 * Measures all children first, because the row's total width decides where the first one starts,
 * then places them from left to right, aligning each vertically by itself.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/core/GameObject.h"

#include "engine/ui/RectTransform.h"

namespace Engine {

void HorizontalLayoutGroup::Arrange() {
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    std::vector<RectTransform*> children = LayoutChildren();
    if (children.empty()) return;
    glm::vec2 size = self->size();
    glm::vec2 inner(size.x - padding.left - padding.right, size.y - padding.top - padding.bottom);
    float n = static_cast<float>(children.size());
    std::vector<glm::vec2> sizes;
    float total = spacing * (n - 1.0f);
    for (RectTransform* c : children) {
        glm::vec2 s = c->size();
        // The gaps come off before sharing: 320 units, 3 children and spacing 10 give (320 - 20) /
        // 3 = 100 each.
        if (childControlWidth) s.x = (inner.x - spacing * (n - 1.0f)) / n;
        if (childControlHeight) s.y = inner.y;
        sizes.push_back(s);
        total += s.x;
    }
    glm::vec2 align = AlignmentFraction();
    // A row wider than the padded width makes the difference negative, so a centred row sticks out
    // equally on both sides.
    float x = padding.left + (inner.x - total) * align.x;
    for (size_t i = 0; i < children.size(); ++i) {
        float y = padding.bottom + (inner.y - sizes[i].y) * align.y;
        Place(children[i], glm::vec2(x, y), sizes[i]);
        x += sizes[i].x + spacing;
    }
}

}  // namespace Engine
