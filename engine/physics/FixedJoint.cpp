/*
 * Welds two bodies, or one body and the world, at their current relative pose.
 */
#include "engine/physics/FixedJoint.h"

#include "engine/physics/BulletMath.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

std::unique_ptr<btTypedConstraint> FixedJoint::Build(Rigidbody& a, Rigidbody* b) {
    btRigidBody* ba = a.bulletBody();
    const btTransform wa = ba->getWorldTransform();
    btRigidBody& bb = b ? *b->bulletBody() : btTypedConstraint::getFixedBody();
    // This is A's pose seen from B; with identity on A's side, both frames coincide at build time,
    // so nothing jumps.
    const btTransform frameB = bb.getWorldTransform().inverse() * wa;
    return std::make_unique<btFixedConstraint>(*ba, bb, btTransform::getIdentity(), frameB);
}

}  // namespace Engine
