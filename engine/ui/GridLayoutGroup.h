#pragma once
#include "engine/ui/LayoutGroup.h"

namespace Engine {

// Lays the children out in cells of one size, row by row from the upper left; the grid as a
// whole sits in the padded rectangle by childAlignment.
class GridLayoutGroup final : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    glm::vec2 cellSize{100.0f, 100.0f};
    glm::vec2 spacing{0.0f};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void Arrange() override;
    // Columns used for `count` children in the current rectangle.
    int ColumnCount(int count) const;
};

}  // namespace Engine
