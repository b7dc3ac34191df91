#pragma once

namespace Ondrel::Game {

// An axis-aligned rectangle in world units on the X-Y plane: from (x, y) to (x + width, y + height).
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

}  // namespace Ondrel::Game
