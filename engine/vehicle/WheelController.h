#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/vehicle/WheelHit.h"

namespace Engine {

class HingeJoint;
class Rigidbody;
class SphereCollider;
class VehicleBase;

// One wheel of a VehicleBase: a real rigid body on a hinge to the vehicle's body, so that the
// wheel pushes back on whatever it stands on. The hinge turns about the wheel object's local X
// axis through its origin. The vehicle writes the torques; the wheel's hinge motor drives it up
// to the vehicle's top wheel speed and its brake holds it.
class WheelController : public Component {
public:
    float radius = 0.24f;    // m
    float wheelMass = 0.5f;  // kg
    // Friction coefficient of the tyre (no unit); contacts take the larger of it and the ground's, so that wheels
    // grip on any surface.
    float friction = 1.5f;

    // Written by the vehicle every physics step.
    float motorTorque = 0.0f;  // N*m, drives towards +Z of the vehicle when positive
    float brakeTorque = 0.0f;  // N*m, holds the wheel's spin at zero; wins over the motor
    float steerAngle = 0.0f;   // degrees about the vehicle's up axis; positive turns right (+X)

    bool isGrounded() const { return _grounded; }
    // The last physics step's ground contact (the wheel's contact with something below it, in
    // the vehicle's frame); false when the wheel is in the air.
    bool GetGroundHit(WheelHit& hit) const;
    glm::vec3 groundContactPoint() const { return _hit.point; }

    // Spin about the axle relative to the vehicle, rad/s (positive rolls forwards).
    float angularVelocity() const;
    // Sets the spin relative to the vehicle (the vehicle uses 0 to stop a wheel dead).
    void SetAngularVelocity(float radiansPerSecond);

    Rigidbody* body() const { return _body; }
    HingeJoint* hinge() const { return _hinge; }

private:
    friend class VehicleBase;
    // Adds what the wheel needs (collider on "Wheel", body, hinge to the vehicle's body).
    void Build(Rigidbody& vehicleBody);
    // Writes the motor or brake into the hinge for the coming step.
    void ApplyDrive(float topWheelSpeed, float dt);
    void Steer();
    void ClearGround() { _grounded = false; }
    void SetGround(const WheelHit& hit) {
        _grounded = true;
        _hit = hit;
    }
    glm::vec3 AxleWorld() const;

    Rigidbody* _vehicleBody = nullptr;
    Rigidbody* _body = nullptr;
    HingeJoint* _hinge = nullptr;
    SphereCollider* _collider = nullptr;
    bool _grounded = false;
    WheelHit _hit;
};

}  // namespace Engine
