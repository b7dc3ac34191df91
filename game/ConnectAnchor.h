#pragma once
#include "engine/core/ObjectRef.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/JointType.h"

namespace Ondrel::Game {

// One place where a board is joined: the anchor's world position becomes the joint's anchor,
// and the board is joined to `rigidbody` there (to the world when there is none).
struct ConnectAnchor {
    Engine::ObjectRef<Engine::Transform> anchor;
    Engine::ObjectRef<Engine::Rigidbody> rigidbody;
    JointType jointType = JointType::Hinge;  // read by RotateLink only
};

}  // namespace Ondrel::Game

namespace Ondrel::Game {

// The anchor object's side of a joint, shared by both kinds of board: the anchor gets a rigid
// body when it has none, and a fixed joint to the board's body when it has none (an existing
// one stays as it is).
void HoldAnchorOnBoard(Engine::Transform& anchor, Engine::Rigidbody* boardBody);

}  // namespace Ondrel::Game
