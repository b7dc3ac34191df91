/*
 * Registers a joint with the scene's PhysicsWorld on enable and takes it out again on disable or
 * destruction, if a world holds it.
 */
#include "engine/physics/Joint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

Joint::Joint() = default;

Joint::~Joint() {
    if (_world) _world->RemoveJoint(this);
}

void Joint::OnEnable() { gameObject()->scene().System<PhysicsWorld>().AddJoint(this); }

void Joint::OnDisable() {
    if (_world) _world->RemoveJoint(this);
}

}  // namespace Engine
