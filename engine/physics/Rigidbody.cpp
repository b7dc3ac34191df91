#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BodyMotionState.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsProxy.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

namespace {
const bool g_typesRegistered = (PhysicsTypes::Register(), true);
}  // namespace

bool PhysicsProxy::moving() const { return body && !trigger && !body->_appliedKinematic; }
bool PhysicsProxy::kinematic() const { return body && body->_appliedKinematic; }

Collider* PhysicsProxy::ColliderAt(int childIndex) const {
    if (collider) return collider;
    if (!body || body->_colliders.empty()) return nullptr;
    const bool compound = body->_compound && body->_body && body->_body->getCollisionShape() == body->_compound.get();
    if (!compound) return body->_colliders.front();
    if (childIndex < 0 || childIndex >= static_cast<int>(body->_colliders.size())) return nullptr;
    return body->_colliders[static_cast<size_t>(childIndex)];
}

Rigidbody::Rigidbody() : _proxy(std::make_unique<PhysicsProxy>()) { _proxy->body = this; }

Rigidbody::~Rigidbody() {
    if (_world) _world->RemoveBody(this);
}

void Rigidbody::OnEnable() { gameObject()->scene().System<PhysicsWorld>().AddBody(this); }

void Rigidbody::OnDisable() {
    if (_world) _world->RemoveBody(this);
}

glm::vec3 Rigidbody::velocity() const { return _body ? ToGlm(_body->getLinearVelocity()) : glm::vec3(0.0f); }

void Rigidbody::SetVelocity(const glm::vec3& v) {
    if (!_body) return;
    _body->setLinearVelocity(ToBt(v) * _body->getLinearFactor());
    if (!_appliedKinematic && v != glm::vec3(0.0f)) _body->activate(true);
}

glm::vec3 Rigidbody::angularVelocity() const { return _body ? ToGlm(_body->getAngularVelocity()) : glm::vec3(0.0f); }

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    if (!_body) return;
    _body->setAngularVelocity(ToBt(w) * _body->getAngularFactor());
    if (!_appliedKinematic && w != glm::vec3(0.0f)) _body->activate(true);
}

glm::vec3 Rigidbody::position() const { return transform()->position(); }
glm::quat Rigidbody::rotation() const { return transform()->rotation(); }
void Rigidbody::MovePosition(const glm::vec3& p) { transform()->SetPosition(p); }
void Rigidbody::MoveRotation(const glm::quat& q) { transform()->SetRotation(q); }

glm::vec3 Rigidbody::worldCenterOfMass() const {
    Transform* t = transform();
    return t->position() + t->rotation() * _com;
}
glm::vec3 Rigidbody::centerOfMass() const { return _com; }

void Rigidbody::GetSimulatedPose(glm::vec3& centerOfMass, glm::quat& rotation) const {
    if (!_body) {
        rotation = transform()->rotation();
        centerOfMass = transform()->position() + rotation * _com;
        return;
    }
    const btTransform& t = _body->getCenterOfMassTransform();
    rotation = ToGlm(t.getRotation());
    centerOfMass = ToGlm(t.getOrigin());
}

float Rigidbody::inverseMass() const { return _body ? _body->getInvMass() : 0.0f; }

void Rigidbody::ApplyImpulseNow(const glm::vec3& impulse, const glm::vec3& angularImpulse) {
    if (!_body) return;
    _body->applyCentralImpulse(ToBt(impulse));
    _body->applyTorqueImpulse(ToBt(angularImpulse));
}
glm::vec3 Rigidbody::inertiaTensor() const { return _inertia * mass; }

void Rigidbody::AddForce(const glm::vec3& f, ForceMode mode) {
    if (isKinematic) return;
    switch (mode) {
        case ForceMode::Force:
            _force += f;
            break;
        case ForceMode::Acceleration:
            _acceleration += f;
            break;
        case ForceMode::Impulse:
            _impulse += f;
            break;
        case ForceMode::VelocityChange:
            _velocityChange += f;
            break;
    }
    _hasPending = true;
}

void Rigidbody::AddTorque(const glm::vec3& t, ForceMode mode) {
    if (isKinematic) return;
    switch (mode) {
        case ForceMode::Force:
            _torque += t;
            break;
        case ForceMode::Acceleration:
            _angularAcceleration += t;
            break;
        case ForceMode::Impulse:
            _torqueImpulse += t;
            break;
        case ForceMode::VelocityChange:
            _angularVelocityChange += t;
            break;
    }
    _hasPending = true;
}

void Rigidbody::AddRelativeForce(const glm::vec3& f, ForceMode mode) { AddForce(rotation() * f, mode); }
void Rigidbody::AddRelativeTorque(const glm::vec3& t, ForceMode mode) { AddTorque(rotation() * t, mode); }

void Rigidbody::AddForceAtPosition(const glm::vec3& f, const glm::vec3& p, ForceMode mode) {
    AddForce(f, mode);
    AddTorque(glm::cross(p - worldCenterOfMass(), f), mode);
}

glm::vec3 Rigidbody::GetPointVelocity(const glm::vec3& worldPoint) const {
    return velocity() + glm::cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

void Rigidbody::WakeUp() {
    if (_body && !_appliedKinematic) _body->activate(true);
}

void Rigidbody::Sleep() {
    if (!_body || _appliedKinematic) return;
    _body->setLinearVelocity(btVector3(0, 0, 0));
    _body->setAngularVelocity(btVector3(0, 0, 0));
    _body->forceActivationState(ISLAND_SLEEPING);
}

bool Rigidbody::IsSleeping() const { return _body && _body->getActivationState() == ISLAND_SLEEPING; }

float Rigidbody::EffectiveMaxAngularVelocity() const {
    return maxAngularVelocity >= 0 ? maxAngularVelocity : (_world ? _world->defaultMaxAngularSpeed : 7.0f);
}

float Rigidbody::EffectiveMaxDepenetrationVelocity() const {
    return maxDepenetrationVelocity >= 0 ? maxDepenetrationVelocity
                                         : (_world ? _world->defaultMaxDepenetrationVelocity : 10.0f);
}

void Rigidbody::ApplyPending(float dt) {
    if (!_hasPending) return;
    const btVector3 impulse = ToBt(_force * dt + _impulse);
    const btVector3 dv = ToBt(_acceleration * dt + _velocityChange);
    const btVector3 torqueImpulse = ToBt(_torque * dt + _torqueImpulse);
    const btVector3 dw = ToBt(_angularAcceleration * dt + _angularVelocityChange);
    _body->applyCentralImpulse(impulse);
    _body->applyTorqueImpulse(torqueImpulse);
    _body->setLinearVelocity(_body->getLinearVelocity() + dv * _body->getLinearFactor());
    _body->setAngularVelocity(_body->getAngularVelocity() + dw * _body->getAngularFactor());
    _body->activate(true);
    ClearPending();
}

void Rigidbody::ClearPending() {
    if (!_hasPending) return;
    _force = _acceleration = _impulse = _velocityChange = glm::vec3(0.0f);
    _torque = _angularAcceleration = _torqueImpulse = _angularVelocityChange = glm::vec3(0.0f);
    _hasPending = false;
}

void Rigidbody::ClampAngular() {
    const float limit = EffectiveMaxAngularVelocity();
    const btVector3 w = _body->getAngularVelocity();
    const btScalar len2 = w.length2();
    if (len2 > limit * limit && len2 > 0) _body->setAngularVelocity(w * (limit / btSqrt(len2)));
}

}  // namespace Engine
