/*
 * Arranges children in equal cells. ColumnCount settles the columns from the constraint or the
 * width, and Arrange derives the rows, aligns the whole grid, then places each child by its index.
 */
#include "engine/ui/GridLayoutGroup.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace Engine {

int GridLayoutGroup::ColumnCount(int count) const {
    if (count <= 0) return 1;
    int k = std::max(1, constraintCount);
    switch (constraint) {
        case Constraint::FixedColumnCount:
            return k;
        case Constraint::FixedRowCount:
            // Rounds up, so the rows never exceed constraintCount: 7 children in 3 rows give (7 +
            // 2) / 3 = 3 columns.
            return (count + k - 1) / k;
        case Constraint::Flexible:
            break;
    }
    auto* self = GetComponent<RectTransform>();
    float width = self ? self->size().x - padding.left - padding.right : 0.0f;
    // The last column needs no gap after it, so one spacing is added to the width: 320 units with
    // cells of 100 and spacing 10 give 330 / 110 = 3. Narrower rectangles still get one column.
    int fit = static_cast<int>(std::floor((width + spacing.x) / std::max(1e-3f, cellSize.x + spacing.x)));
    return std::clamp(fit, 1, count);
}

void GridLayoutGroup::Arrange() {
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    std::vector<RectTransform*> children = LayoutChildren();
    if (children.empty()) return;
    int count = static_cast<int>(children.size());
    int columns = ColumnCount(count);
    int rows = (count + columns - 1) / columns;
    glm::vec2 size = self->size();
    glm::vec2 inner(size.x - padding.left - padding.right, size.y - padding.top - padding.bottom);
    glm::vec2 used(columns * cellSize.x + (columns - 1) * spacing.x, rows * cellSize.y + (rows - 1) * spacing.y);
    glm::vec2 align = AlignmentFraction();
    float left = padding.left + (inner.x - used.x) * align.x;
    // The grid's upper edge, measured up from the bottom of the rectangle; rows are subtracted
    // from it.
    float top = padding.bottom + (inner.y - used.y) * align.y + used.y;
    for (int i = 0; i < count; ++i) {
        int col = i % columns, row = i / columns;
        glm::vec2 lowerLeft(left + col * (cellSize.x + spacing.x), top - (row + 1) * cellSize.y - row * spacing.y);
        Place(children[i], lowerLeft, cellSize);
    }
}

}  // namespace Engine
