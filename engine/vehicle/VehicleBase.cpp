#include "engine/vehicle/VehicleBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/VehicleContentTypes.h"
#include "engine/vehicle/WheelController.h"

namespace Engine {

namespace {
const bool g_typesRegistered = (VehicleContentTypes::Register(), true);
// How far apart a contact point may be and still count as touching.
constexpr float ContactSlop = 0.02f;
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
        if (WheelController* wheel = w.Get()) wheel->Build(*_body);
}

void VehicleBase::FixedUpdate() {
    for (auto& w : wheels)
        if (WheelController* wheel = w.Get()) wheel->ClearGround();
    PhysicsWorld* world = gameObject()->scene().FindSystem<PhysicsWorld>();
    if (!_body || !world) return;
    // The wheels' contacts from the last step: a touch whose normal leans towards the vehicle's
    // up is ground (a kerb against the tyre's side is not).
    const glm::vec3 up = _body->rotation() * glm::vec3(0.0f, 1.0f, 0.0f);
    for (auto& w : wheels) {
        WheelController* wheel = w.Get();
        if (!wheel || !wheel->body()) continue;
        world->GetContacts(*wheel->body(), _contacts);
        for (const ContactPair& pair : _contacts)
            for (int k = 0; k < pair.pointCount; ++k) {
                const ContactPoint& pt = pair.points[static_cast<size_t>(k)];
                if (pt.separation > ContactSlop || glm::dot(pt.normal, up) < 0.3f) continue;
                WheelHit hit;
                hit.point = pt.point;
                hit.normal = pt.normal;
                hit.collider = pt.otherCollider;
                wheel->SetGround(hit);
                break;
            }
    }
}

void VehicleBase::OnEnable() { Hook(); }

void VehicleBase::OnDisable() {
    // The wheels roll freely unless the vehicle's own disabling writes other torques; the hook
    // stays, so whatever it writes still reaches the wheels while the body lives on.
    for (auto& w : wheels)
        if (WheelController* wheel = w.Get()) wheel->motorTorque = wheel->brakeTorque = 0.0f;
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
