#pragma once
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/RigidbodyConstraints.h"

class btRigidBody;
class btCollisionShape;
class btCompoundShape;

namespace Engine {

class Collider;
class PhysicsWorld;
class BodyMotionState;
struct PhysicsProxy;

// A body simulated by the scene's PhysicsWorld. A setting changed through its setter goes to
// the simulation at once; content sets the fields before the body joins a world, which gives
// them all to it. Forces added between steps (FixedUpdate, or a PhysicsWorld pre-step hook) go
// into the next step exactly once.
class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return _mass; }  // kg
    void SetMass(float kg);
    float drag() const { return _drag; }  // linear damping rate, 1/s
    void SetDrag(float perSecond);
    float angularDrag() const { return _angularDrag; }  // angular damping rate, 1/s
    void SetAngularDrag(float perSecond);
    bool useGravity() const { return _useGravity; }
    void SetUseGravity(bool on);
    // Kinematic: moved only by its Transform (or MovePosition), pushes dynamic bodies. A switch
    // is taken at the next physics step or query, like a change of colliders: it keeps the pose
    // and starts the body at rest, without the velocities and forces given to it before.
    bool isKinematic() const { return _isKinematic; }
    void SetKinematic(bool kinematic);
    RigidbodyConstraints constraints() const { return _constraints; }
    void SetConstraints(RigidbodyConstraints frozen);

    // Read every step. Negative: the world's default.
    float maxAngularVelocity = -1.0f;
    float maxDepenetrationVelocity = -1.0f;

    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;  // rad/s, world space
    void SetAngularVelocity(const glm::vec3& w);

    // The body's pose as the simulation sees it (the transform's world pose).
    glm::vec3 position() const;
    glm::quat rotation() const;
    // Kinematic bodies move there in the next step, carrying what they push; others teleport.
    void MovePosition(const glm::vec3& p);
    void MoveRotation(const glm::quat& q);
    // Puts the body (kinematic or not) at a pose as if it had always stood there: the next step
    // sees no motion, so nothing on the way or at either place is pushed, and the body keeps no
    // speed and no contact from where it was.
    void Teleport(const glm::vec3& position, const glm::quat& rotation);

    // The centre of mass and rotation as the simulation holds them (inside a step's hooks too,
    // where the transform is not yet moved); the transform's pose when not in a world.
    void GetSimulatedPose(glm::vec3& centerOfMass, glm::quat& rotation) const;
    // 1 / mass as the simulation uses it; 0 for a kinematic body or one not in a world.
    float inverseMass() const;
    // For pre-step hooks: a linear and an angular impulse (N s, N m s) straight into the
    // velocities of the step being made, instead of waiting with the forces added for it.
    void ApplyImpulseNow(const glm::vec3& impulse, const glm::vec3& angularImpulse);

    // Centre of mass: the volume-weighted centre of the solid colliders.
    glm::vec3 worldCenterOfMass() const;
    glm::vec3 centerOfMass() const;   // in the body's local frame (unscaled)
    glm::vec3 inertiaTensor() const;  // principal moments, body frame

    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    // A force at a world point: the force at the centre of mass plus its torque about it.
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& position, ForceMode mode = ForceMode::Force);

    // Velocity of the body's material at a world point, spin included.
    glm::vec3 GetPointVelocity(const glm::vec3& worldPoint) const;

    void WakeUp();
    void Sleep();
    bool IsSleeping() const;

    float EffectiveMaxAngularVelocity() const;
    float EffectiveMaxDepenetrationVelocity() const;

    // The Bullet body (null when the component is not in a world).
    btRigidBody* bulletBody() const { return _body.get(); }
    // The solid colliders that make up the body, in a stable order.
    const std::vector<Collider*>& colliders() const { return _colliders; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class Collider;
    friend struct PhysicsProxy;
    friend class Joint;
    friend class ContactTracker;
    friend struct PhysicsContentTypes;

    // Give the settings to the Bullet body: all of them (joining a world, switching kinematic),
    // or one. `dt`: the fixed step that damping is worked out for.
    void ApplySettings(float dt);
    void ApplyMass();
    void ApplyGravity();
    void ApplyDamping(float dt);
    void ApplyConstraints();
    bool settingsLive() const { return _world && _settingsKnown; }
    void ApplyPending(float dt);
    void ClearPending();
    void ClampAngular();

    PhysicsWorld* _world = nullptr;
    std::unique_ptr<btRigidBody> _body;
    std::unique_ptr<BodyMotionState> _motion;
    std::unique_ptr<btCompoundShape> _compound;
    std::unique_ptr<PhysicsProxy> _proxy;
    std::vector<Collider*> _colliders;
    bool _shapeDirty = true;
    glm::vec3 _com{0.0f};  // centre of mass in the body frame
    glm::vec3 _inertia{1.0f};
    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    // Whether Bullet has the settings (from the first sync after joining a world on), whether
    // it has the body as kinematic, and a switch of that waiting for the next sync.
    bool _settingsKnown = false;
    bool _appliedKinematic = false;
    bool _kinematicPending = false;
    int _layer = -1;
    int _depth = 0;  // ancestors of its transform
    // Pose of the transform when last synced (exact floats, to see code moving it).
    glm::vec3 _syncedPosition{0.0f};
    glm::quat _syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool _poseKnown = false;
    bool _teleported = false;  // moved by Teleport since the last sync
    // A kinematic body's pose at the start of the frame and the velocity of its last move made
    // between frames (Update, tweens): the steps of the frame carry what it touches at that pace.
    glm::vec3 _framePosition{0.0f};
    glm::quat _frameRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _frameVelocity{0.0f};
    glm::vec3 _frameAngular{0.0f};
    bool _frameKnown = false;
    bool _frameMoved = false;
    bool _awakeBeforeStep = false;
    // Pending forces, cleared by the step that applies them.
    glm::vec3 _force{0.0f}, _acceleration{0.0f}, _impulse{0.0f}, _velocityChange{0.0f};
    glm::vec3 _torque{0.0f}, _angularAcceleration{0.0f}, _torqueImpulse{0.0f}, _angularVelocityChange{0.0f};
    bool _hasPending = false;
    // Velocities at the start of the last step, for contact reports.
    glm::vec3 _stepStartVelocity{0.0f};
    glm::vec3 _stepStartAngular{0.0f};
};

}  // namespace Engine
