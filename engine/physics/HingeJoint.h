#pragma once
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Joint.h"

namespace Engine {

struct JointMotor {
    float targetVelocity = 0.0f;  // degrees per second
    float force = 0.0f;           // largest torque the motor may use
    bool freeSpin = false;        // drive only, never brake
};

struct JointLimits {
    float min = 0.0f;  // degrees
    float max = 0.0f;
};

// Rotation about one axis through the anchor.
class HingeJoint : public Joint {
public:
    glm::vec3 axis{1.0f, 0.0f, 0.0f};  // in this object's local space
    bool useMotor = false;
    JointMotor motor;
    bool useLimits = false;
    JointLimits limits;

    // Current hinge angle in degrees and its speed in degrees per second (0 when not built).
    float angle() const;
    float velocity() const;

    // Sets the motor of the built hinge at once (target in rad/s, largest impulse per step), for
    // pre-step hooks that may run after the joint's own pre-step.
    void DriveNow(bool drive, float targetRadiansPerSecond, float maxImpulse);
    // Turns the connected body's frame of the hinge about that body's up by `radians` from the
    // frame it was built with, which turns the axis there (steering).
    void TurnConnectedFrame(float radians);

protected:
    std::unique_ptr<btTypedConstraint> Build(Rigidbody& a, Rigidbody* b) override;
    void PreStep(float dt) override;

private:
    glm::quat _builtBasisB{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _builtOriginB{0.0f};
    float _turn = 0.0f;  // radians
};

}  // namespace Engine
