#pragma once

#include <cstdint>

namespace Ondrel::Game {

// The controller's attempt state.
enum class GameState : int32_t {
    Wait = 0,     // no attempt in play: start screen, or a reset asked for and not begun
    Ready = 1,    // declared; nothing enters it
    Running = 2,  // an attempt is in play (from the start of its level reset)
    Over = 3,     // the car reported the end of the attempt; a result popup is up
};

}  // namespace Ondrel::Game
