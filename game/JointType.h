#pragma once
#include <cstdint>

namespace Ondrel::Game {

// How a linked board is joined to one of its anchors.
enum class JointType : int32_t { Hinge = 0, Fixed = 1 };

}  // namespace Ondrel::Game
