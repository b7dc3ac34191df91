#include "engine/vehicle/VehicleBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/vehicle/VehicleTypes.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/WheelController.h"

namespace Engine {

namespace {
const bool g_typesRegistered = (VehicleTypes::Register(), true);
}  // namespace

void VehicleBase::Awake() {
    _body = GetComponent<Rigidbody>();
    if (!_body) _body = gameObject()->AddComponent<Rigidbody>();
    if (wheels.empty()) {
        std::vector<WheelController*> found;
        gameObject()->GetComponentsInChildren(found, true);
        for (WheelController* w : found) wheels.emplace_back(w);
    }
    for (auto& w : wheels)
        if (WheelController* wheel = w.Get()) wheel->Build(*this, *_body);
}

void VehicleBase::FixedUpdate() {
    if (!_body) return;
    for (auto& w : wheels)
        if (WheelController* wheel = w.Get()) wheel->ProbeGround(*_body);
}

void VehicleBase::OnEnable() { Hook(); }

void VehicleBase::OnDisable() {
    Unhook();
    for (auto& w : wheels)
        if (WheelController* wheel = w.Get()) {
            wheel->motorTorque = wheel->brakeTorque = 0.0f;
            wheel->ApplyDrive(0.0f, Time::fixedDeltaTime);
        }
}

void VehicleBase::OnDestroy() { Unhook(); }

void VehicleBase::Hook() {
    if (_hooked) return;
    // Torques written in FixedUpdate reach the motors in the same step.
    _hook = gameObject()->scene().System<PhysicsWorld>().AddPreStep([this](float dt) { PreStep(dt); });
    _hooked = true;
}

void VehicleBase::Unhook() {
    if (!_hooked) return;
    if (auto* world = gameObject()->scene().FindSystem<PhysicsWorld>()) world->RemovePreStep(_hook);
    _hooked = false;
}

void VehicleBase::PreStep(float dt) {
    for (auto& w : wheels)
        if (WheelController* wheel = w.Get()) wheel->ApplyDrive(topSpeed / wheel->radius, dt);
}

}  // namespace Engine
