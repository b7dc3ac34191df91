#pragma once
#include "engine/ui/LayoutGroup.h"

namespace Engine {

// Lays the children out in a row, left to right, with `spacing` units between them; the row
// as a whole sits in the padded rectangle by childAlignment.
class HorizontalLayoutGroup final : public LayoutGroup {
public:
    float spacing = 0.0f;
    // Sets the children's widths: equal shares of the padded width.
    bool childControlWidth = false;
    // Sets the children's heights to the padded height.
    bool childControlHeight = false;

    void Arrange() override;
};

}  // namespace Engine
