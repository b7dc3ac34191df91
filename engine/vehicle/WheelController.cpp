/*
 * Turns a wheel object into a sphere-shaped rigid body hinged to the vehicle, and translates
 * torques and a steer angle into commands for that hinge. Build has to come first, because it
 * fills the body and hinge pointers; until then driving does nothing and the spin reads 0. The
 * hinge's motor target and velocity are in degrees per second, while the wheel's own interface
 * uses radians.
 */
#include "engine/vehicle/WheelController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Scene.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace Engine {

namespace {
constexpr float RadToDeg = 57.2957795f;
}  // namespace

void WheelController::Build(Rigidbody& vehicleBody) {
    _vehicleBody = &vehicleBody;
    GameObject* go = gameObject();
    const int wheelLayer = Layers::NameToLayer("Wheel");
    if (wheelLayer >= 0) go->SetLayer(wheelLayer);

    _collider = GetComponent<SphereCollider>();
    if (!_collider) {
        _collider = go->AddComponent<SphereCollider>();
        _collider->radius = radius;
    } else {
        // An existing collider decides the radius, scaled by the largest axis: 0.5 at scale (1,
        // -2, 1) gives 1.0. VehicleBase divides its top speed by this value, so it must match the
        // size that really rolls.
        const glm::vec3 s = glm::abs(transform()->lossyScale());
        radius = _collider->radius * std::max({s.x, s.y, s.z});
    }
    PhysicMaterial& tyre = _collider->material();
    tyre.dynamicFriction = tyre.staticFriction = friction;
    tyre.frictionCombine = PhysicMaterialCombine::Maximum;

    _body = GetComponent<Rigidbody>();
    if (!_body) _body = go->AddComponent<Rigidbody>();
    _body->SetMass(wheelMass);
    _body->SetAngularDrag(0.05f);
    // Wheels spin far faster than loose bodies may.
    _body->maxAngularVelocity = 1000.0f;

    _hinge = GetComponent<HingeJoint>();
    if (!_hinge) _hinge = go->AddComponent<HingeJoint>();
    _hinge->axis = {1.0f, 0.0f, 0.0f};
    _hinge->anchor = glm::vec3(0.0f);
    _hinge->connectedBody = &vehicleBody;
    _hinge->enableCollision = false;
}

void WheelController::ApplyDrive(float topWheelSpeed, float dt) {
    if (!_hinge) return;
    Steer();
    bool drive = false;
    float target = 0.0f, torque = 0.0f;
    // The brake is tested first and so beats the motor: target stays 0 and its torque holds the
    // wheel. With neither set, the motor is switched off.
    if (brakeTorque > 0.0f) {
        drive = true;
        torque = brakeTorque;
    } else if (motorTorque != 0.0f) {
        drive = true;
        target = motorTorque > 0.0f ? topWheelSpeed : -topWheelSpeed;
        torque = std::abs(motorTorque);
    }
    _hinge->useMotor = drive;
    // With the default 3 m/s and 0.24 m the target is 12.5 rad/s, stored here as about 716 degrees
    // per second.
    _hinge->motor.targetVelocity = target * RadToDeg;
    _hinge->motor.force = torque;
    _hinge->motor.freeSpin = false;
    // The joint may already have passed its own pre-step; set the constraint directly too.
    _hinge->DriveNow(drive, target, torque * dt);
}

void WheelController::Steer() {
    // The hinge's frame on the vehicle: turning it about the vehicle's up turns the axle.
    _hinge->TurnConnectedFrame(steerAngle / RadToDeg);
}

bool WheelController::GetGroundHit(WheelHit& hit) const {
    if (!_grounded) return false;
    hit = _hit;
    return true;
}

glm::vec3 WheelController::AxleWorld() const { return transform()->rotation() * glm::vec3(1.0f, 0.0f, 0.0f); }

float WheelController::angularVelocity() const { return _hinge ? _hinge->velocity() / RadToDeg : 0.0f; }

void WheelController::SetAngularVelocity(float radiansPerSecond) {
    if (!_body) return;
    // The body's angular velocity is in world space, so the vehicle's own is added; otherwise a
    // spin of 0 would not follow a turning vehicle.
    const glm::vec3 carSpin = _vehicleBody ? _vehicleBody->angularVelocity() : glm::vec3(0.0f);
    _body->SetAngularVelocity(carSpin + AxleWorld() * radiansPerSecond);
}

}  // namespace Engine
