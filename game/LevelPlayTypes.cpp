/*
 * Defines a registration step whose body is empty, so calling it changes nothing.
 */
#include "game/LevelPlayTypes.h"

namespace Ondrel::Game {

void LevelPlayTypes::Register() {}

}  // namespace Ondrel::Game
