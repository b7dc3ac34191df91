/*
 * Records the world rotation on waking and reapplies it each update.
 */
#include "game/Tray.h"

#include "engine/core/Transform.h"

namespace Ondrel::Game {

void Tray::Awake() { _initialRotation = transform()->rotation(); }

void Tray::Update() { transform()->SetRotation(_initialRotation); }

}  // namespace Ondrel::Game
