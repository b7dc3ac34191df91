/*
 * Carries a component's settings, velocities and queued forces over to its Bullet body. Setters
 * store a value and pass it on at once only while settings are live; ApplySettings hands over the
 * whole set and then opens that path through _settingsKnown. Forces gather in separate sums until
 * ApplyPending turns them into velocity and clears them. _isKinematic holds what was asked for and
 * _appliedKinematic what Bullet has, so a switch waits for ApplySettings. The private Apply
 * methods use _body unchecked and need it to exist.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BodyMotionState.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsContentTypes.h"
#include "engine/physics/PhysicsProxy.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

namespace {
// The comma expression runs Register during static initialisation; the constant exists only to
// trigger that call.
const bool g_typesRegistered = (PhysicsContentTypes::Register(), true);
}  // namespace

// Reads the applied kinematic state, so a requested switch does not count until Bullet has it too.
bool PhysicsProxy::moving() const { return body && !trigger && !body->_appliedKinematic; }
bool PhysicsProxy::kinematic() const { return body && body->_appliedKinematic; }

Collider* PhysicsProxy::ColliderAt(int childIndex) const {
    if (collider) return collider;
    if (!body || body->_colliders.empty()) return nullptr;
    // Owning a compound is not enough: the child index has meaning only while Bullet's body
    // actually uses that compound as its shape.
    const bool compound = body->_compound && body->_body && body->_body->getCollisionShape() == body->_compound.get();
    if (!compound) return body->_colliders.front();
    // Compound children must stay in the same order as _colliders. With three colliders, index 2
    // gives the last one, while -1 and 3 give null.
    if (childIndex < 0 || childIndex >= static_cast<int>(body->_colliders.size())) return nullptr;
    return body->_colliders[static_cast<size_t>(childIndex)];
}

Rigidbody::Rigidbody() : _proxy(std::make_unique<PhysicsProxy>()) { _proxy->body = this; }

// Takes a body that is still in a world out of it. Defining the destructor here also lets the
// unique_ptr members delete types that the header only forward-declares.
Rigidbody::~Rigidbody() {
    if (_world) _world->RemoveBody(this);
}

void Rigidbody::OnEnable() { gameObject()->scene().System<PhysicsWorld>().AddBody(this); }

void Rigidbody::OnDisable() {
    if (_world) _world->RemoveBody(this);
}

namespace {

// Bullet's damping keeps (1 - d)^dt of the velocity per step; drag keeps 1 / (1 + drag * dt).
float DampingFor(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0.0f;
    const double keep = 1.0 / (1.0 + static_cast<double>(drag) * dt);
    // Solves (1 - d)^dt = keep for d. Drag 1 at dt 0.02 gives keep 0.9804, and 0.9804^50 is about
    // 0.372, so d is about 0.628. The work is done in double because the large exponent magnifies
    // rounding errors.
    return static_cast<float>(std::clamp(1.0 - std::pow(keep, 1.0 / dt), 0.0, 1.0));
}

}  // namespace

void Rigidbody::SetMass(float kg) {
    _mass = kg;
    if (settingsLive()) ApplyMass();
}

void Rigidbody::SetDrag(float perSecond) {
    _drag = perSecond;
    if (settingsLive()) ApplyDamping(Time::fixedDeltaTime());
}

void Rigidbody::SetAngularDrag(float perSecond) {
    _angularDrag = perSecond;
    if (settingsLive()) ApplyDamping(Time::fixedDeltaTime());
}

void Rigidbody::SetUseGravity(bool on) {
    _useGravity = on;
    if (settingsLive()) ApplyGravity();
}

void Rigidbody::SetConstraints(RigidbodyConstraints frozen) {
    _constraints = frozen;
    if (settingsLive()) ApplyConstraints();
}

void Rigidbody::SetKinematic(bool kinematic) {
    _isKinematic = kinematic;
    // Comparing with the applied state lets a switch there and back between two syncs cancel out,
    // so the body keeps its velocity and queued forces.
    if (settingsLive()) _kinematicPending = kinematic != _appliedKinematic;
}

void Rigidbody::ApplySettings(float dt) {
    btRigidBody& rb = *_body;
    if (!_settingsKnown || _kinematicPending || _isKinematic != _appliedKinematic) {
        // False on the first sync, so forces queued before the body joined a world survive it.
        const bool switching = _settingsKnown;
        // Must be set before ApplyMass below, which reads it to choose between zero and real mass.
        _appliedKinematic = _isKinematic;
        _kinematicPending = false;
        int flags = rb.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        if (switching) {
            // A switch starts the body at rest, with nothing left over from before.
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
            ClearPending();
        }
        if (_isKinematic) {
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            rb.setCollisionFlags(flags);
            rb.forceActivationState(DISABLE_DEACTIVATION);
            // Bullet derives a kinematic body's velocity from the change between its interpolation
            // transform and its motion state's pose. Starting both at the current pose avoids a
            // false burst of speed.
            _motion->pose = rb.getWorldTransform();
            rb.setInterpolationWorldTransform(rb.getWorldTransform());
        } else {
            flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
            rb.setCollisionFlags(flags);
            // The forced call is needed because setActivationState does not replace
            // DISABLE_DEACTIVATION, which would leave the body unable to sleep again.
            rb.forceActivationState(ACTIVE_TAG);
            rb.setDeactivationTime(0);
        }
        // Pairs already in the broadphase were filtered with the old moving() answer; renewing the
        // proxy makes the filter judge them again.
        if (switching && rb.getBroadphaseHandle()) _world->bulletWorld()->refreshBroadphaseProxy(&rb);
    }
    ApplyMass();
    ApplyGravity();
    ApplyDamping(dt);
    ApplyConstraints();
    // A layer changed before the body's settings were known is taken with them.
    if (gameObject()->layer() != _layer) _layer = _proxy->layer = gameObject()->layer();
    _settingsKnown = true;
}

void Rigidbody::ApplyMass() {
    if (_appliedKinematic) {
        _body->setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        // Bullet takes mass 0 as immovable, so a dynamic body gets a tiny floor instead. _inertia
        // is per kilogram: 0.4 on an axis with mass 5 gives 2.
        const float m = std::max(_mass, 1e-7f);
        _body->setMassProps(m, ToBt(_inertia * m));
    }
    _body->updateInertiaTensor();
}

void Rigidbody::ApplyGravity() {
    btRigidBody& rb = *_body;
    if (_useGravity) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(_world->bulletWorld()->getGravity());
    } else {
        // The flag stops the world from writing its gravity into this body later, but does not
        // remove gravity already set, hence the explicit zero.
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
}

void Rigidbody::ApplyDamping(float dt) { _body->setDamping(DampingFor(_drag, dt), DampingFor(_angularDrag, dt)); }

void Rigidbody::ApplyConstraints() {
    btRigidBody& rb = *_body;
    const auto keep = [&](RigidbodyConstraints f) { return HasAny(_constraints, f) ? 0.0f : 1.0f; };
    const btVector3 lf(keep(RigidbodyConstraints::FreezePositionX), keep(RigidbodyConstraints::FreezePositionY),
                       keep(RigidbodyConstraints::FreezePositionZ));
    const btVector3 af(keep(RigidbodyConstraints::FreezeRotationX), keep(RigidbodyConstraints::FreezeRotationY),
                       keep(RigidbodyConstraints::FreezeRotationZ));
    rb.setLinearFactor(lf);
    rb.setAngularFactor(af);
    // The factors act on later impulses only, so speed already held along a frozen axis must be
    // removed here. Velocity (3, 2, 0) with FreezePositionY becomes (3, 0, 0).
    rb.setLinearVelocity(rb.getLinearVelocity() * lf);
    rb.setAngularVelocity(rb.getAngularVelocity() * af);
}

glm::vec3 Rigidbody::velocity() const { return _body ? ToGlm(_body->getLinearVelocity()) : glm::vec3(0.0f); }

void Rigidbody::SetVelocity(const glm::vec3& v) {
    if (!_body) return;
    _body->setLinearVelocity(ToBt(v) * _body->getLinearFactor());
    // Setting zero velocity does not wake a sleeping body; any other value does, since a sleeping
    // body would not move.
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

void Rigidbody::Teleport(const glm::vec3& position, const glm::quat& rotation) {
    transform()->SetPositionAndRotation(position, rotation);
    _teleported = true;
    // Drops the pose and pace recorded for the frame, so that the jump is not taken for motion.
    _frameKnown = _frameMoved = false;
    ClearPending();
    if (_body) {
        _body->setLinearVelocity(btVector3(0, 0, 0));
        _body->setAngularVelocity(btVector3(0, 0, 0));
    }
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
    Transform* t = transform();
    // The offset is unscaled, so it is only rotated and the transform's scale stays out of it.
    return t->position() + t->rotation() * _com;
}
glm::vec3 Rigidbody::centerOfMass() const { return _com; }

void Rigidbody::GetSimulatedPose(glm::vec3& centerOfMass, glm::quat& rotation) const {
    if (!_body) {
        rotation = transform()->rotation();
        centerOfMass = transform()->position() + rotation * _com;
        return;
    }
    // Bullet places a body's origin at its centre of mass, so no offset is added here, unlike in
    // the fallback above.
    const btTransform& t = _body->getCenterOfMassTransform();
    rotation = ToGlm(t.getRotation());
    centerOfMass = ToGlm(t.getOrigin());
}

float Rigidbody::inverseMass() const { return _body ? _body->getInvMass() : 0.0f; }

void Rigidbody::ApplyImpulseNow(const glm::vec3& impulse, const glm::vec3& angularImpulse) {
    if (!_body) return;
    // Frozen axes are respected by Bullet's impulse calls. Nothing here wakes a sleeping body,
    // unlike ApplyPending.
    _body->applyCentralImpulse(ToBt(impulse));
    _body->applyTorqueImpulse(ToBt(angularImpulse));
}
glm::vec3 Rigidbody::inertiaTensor() const { return _inertia * _mass; }

void Rigidbody::AddForce(const glm::vec3& f, ForceMode mode) {
    // Tests the requested state, so forces are refused from the SetKinematic call on, before the
    // switch reaches Bullet.
    if (_isKinematic) return;
    switch (mode) {
        // Each mode has its own sum because the step length and mass come in only when
        // ApplyPending runs.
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
    if (_isKinematic) return;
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
    // An upward force (0, 10, 0) applied 2 m along +x from the centre gives the torque (0, 0, 20).
    AddTorque(glm::cross(p - worldCenterOfMass(), f), mode);
}

glm::vec3 Rigidbody::GetPointVelocity(const glm::vec3& worldPoint) const {
    // Spin (0, 0, 2) at a point 3 m along +x from the centre adds (0, 6, 0) to the linear
    // velocity.
    return velocity() + glm::cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

void Rigidbody::WakeUp() {
    if (_body && !_appliedKinematic) _body->activate(true);
}

void Rigidbody::Sleep() {
    if (!_body || _appliedKinematic) return;
    // Clearing the speed first keeps the body from resuming its old motion when it wakes. Queued
    // forces stay and wake it when they are applied.
    _body->setLinearVelocity(btVector3(0, 0, 0));
    _body->setAngularVelocity(btVector3(0, 0, 0));
    _body->forceActivationState(ISLAND_SLEEPING);
}

bool Rigidbody::IsSleeping() const { return _body && _body->getActivationState() == ISLAND_SLEEPING; }

float Rigidbody::EffectiveMaxAngularVelocity() const {
    // Zero is a real limit that stops all spin; only negative values choose the default, with 7
    // used outside a world.
    return maxAngularVelocity >= 0 ? maxAngularVelocity : (_world ? _world->defaultMaxAngularSpeed : 7.0f);
}

float Rigidbody::EffectiveMaxDepenetrationVelocity() const {
    return maxDepenetrationVelocity >= 0 ? maxDepenetrationVelocity
                                         : (_world ? _world->defaultMaxDepenetrationVelocity : 10.0f);
}

void Rigidbody::ApplyPending(float dt) {
    if (!_hasPending) return;
    // Lasting forces are scaled by dt and sudden ones are not. A force of 10 over 0.02 s gives
    // impulse 0.2, or 0.1 m/s at 2 kg; an acceleration of 10 gives 0.2 m/s at any mass.
    const btVector3 impulse = ToBt(_force * dt + _impulse);
    const btVector3 dv = ToBt(_acceleration * dt + _velocityChange);
    const btVector3 torqueImpulse = ToBt(_torque * dt + _torqueImpulse);
    const btVector3 dw = ToBt(_angularAcceleration * dt + _angularVelocityChange);
    _body->applyCentralImpulse(impulse);
    _body->applyTorqueImpulse(torqueImpulse);
    // Setting a velocity bypasses the freeze factors that the impulse calls apply themselves, so
    // they are multiplied in by hand.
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
    // Scaling the whole vector keeps the spin axis. With limit 7, (0, 0, 10) becomes (0, 0, 7).
    if (len2 > limit * limit && len2 > 0) _body->setAngularVelocity(w * (limit / btSqrt(len2)));
}

}  // namespace Engine
