/*
 * Builds a Bullet hinge from the joint's fields and drives it while it exists. Build takes the
 * bodies' poses at that moment and saves the connected frame, which TurnConnectedFrame later
 * rotates from. PreStep copies limits and motor settings to the hinge on each run, so edits to
 * those fields need no rebuild. Without a built hinge the other methods do nothing or return 0.
 */
#include "engine/physics/HingeJoint.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

namespace {
constexpr float DegToRad = static_cast<float>(M_PI) / 180.0f;
constexpr float RadToDeg = 180.0f / static_cast<float>(M_PI);

// A near-zero axis cannot be normalised, so it falls back to X.
btVector3 UnitAxis(const glm::vec3& axis) {
    const float len = glm::length(axis);
    return len > 1e-6f ? ToBt(axis / len) : btVector3(1, 0, 0);
}
}  // namespace

std::unique_ptr<btTypedConstraint> HingeJoint::Build(Rigidbody& a, Rigidbody* b) {
    btRigidBody* ba = a.bulletBody();
    const btTransform wa = ba->getWorldTransform();
    // The anchor in A's Bullet frame (centred on its centre of mass).
    const btVector3 pivotA = ToBt(anchor * transform()->lossyScale() - a.centerOfMass());
    const btVector3 axisA = UnitAxis(axis);
    std::unique_ptr<btHingeConstraint> hinge;
    if (b) {
        const btTransform wb = b->bulletBody()->getWorldTransform();
        // Carrying A's pivot and axis through world space into B makes both sides agree at build
        // time; the transpose serves as inverse for a pure rotation.
        const btVector3 pivotB = wb.invXform(wa * pivotA);
        const btVector3 axisB = wb.getBasis().transpose() * (wa.getBasis() * axisA);
        hinge = std::make_unique<btHingeConstraint>(*ba, *b->bulletBody(), pivotA, pivotB, axisA, axisB);
    } else {
        hinge = std::make_unique<btHingeConstraint>(*ba, pivotA, axisA);
    }
    // The straight frame on the connected side, which steering turns.
    _builtBasisB = ToGlm(hinge->getBFrame().getRotation());
    _builtOriginB = ToGlm(hinge->getBFrame().getOrigin());
    _turn = 0.0f;
    return hinge;
}

void HingeJoint::PreStep(float dt) {
    auto* hinge = static_cast<btHingeConstraint*>(bulletConstraint());
    if (!hinge) return;
    if (useLimits)
        hinge->setLimit(limits.min * DegToRad, limits.max * DegToRad);
    else
        hinge->setLimit(1.0f, -1.0f);  // lower above upper: free
    bool drive = useMotor;
    const float target = motor.targetVelocity * DegToRad;
    if (drive && motor.freeSpin) {
        // Free spin: the motor only pushes towards the target, never holds the hinge back.
        const float current = velocity() * DegToRad;
        // With a target of 90 degrees per second, a hinge already at 100 is left to coast; for
        // negative targets the comparison flips.
        if ((target >= 0 && current >= target) || (target < 0 && current <= target)) drive = false;
    }
    // Bullet takes an impulse limit, so torque is multiplied by the step: 50 over 0.02 s gives 1.
    hinge->enableAngularMotor(drive, target, motor.force * dt);
    if (drive) {
        // Sleeping bodies would not respond to the motor.
        hinge->getRigidBodyA().activate();
        hinge->getRigidBodyB().activate();
    }
}

void HingeJoint::DriveNow(bool drive, float target, float maxImpulse) {
    auto* hinge = static_cast<btHingeConstraint*>(bulletConstraint());
    if (!hinge) return;
    // Overrides what PreStep set, but the next PreStep writes its own values again.
    hinge->enableAngularMotor(drive, target, maxImpulse);
    if (drive) {
        hinge->getRigidBodyA().activate();
        hinge->getRigidBodyB().activate();
    }
}

void HingeJoint::TurnConnectedFrame(float radians) {
    auto* hinge = static_cast<btHingeConstraint*>(bulletConstraint());
    if (!hinge || radians == _turn) return;
    _turn = radians;
    const glm::quat turn = glm::angleAxis(radians, glm::vec3(0.0f, 1.0f, 0.0f));
    // Rotating the built basis, not the current one, makes angles absolute: 0.1 then 0.2 ends at
    // 0.2.
    hinge->setFrames(hinge->getAFrame(), ToBt(_builtOriginB, turn * _builtBasisB));
}

float HingeJoint::angle() const {
    auto* hinge = static_cast<btHingeConstraint*>(bulletConstraint());
    return hinge ? hinge->getHingeAngle() * RadToDeg : 0.0f;
}

float HingeJoint::velocity() const {
    auto* hinge = static_cast<btHingeConstraint*>(bulletConstraint());
    if (!hinge) return 0.0f;
    const btRigidBody& a = hinge->getRigidBodyA();
    const btRigidBody& b = hinge->getRigidBodyB();
    // Bullet's hinge axis is the Z column of the frame.
    const btVector3 axisWorld = a.getWorldTransform().getBasis() * hinge->getAFrame().getBasis().getColumn(2);
    return (a.getAngularVelocity() - b.getAngularVelocity()).dot(axisWorld) * RadToDeg;
}

}  // namespace Engine
