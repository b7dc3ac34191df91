#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Event.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ray.h"
#include "engine/core/SceneSystem.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RaycastHit.h"

class btCollisionObject;
class btVector3;
class btDiscreteDynamicsWorld;

namespace Engine {

class Collider;
class Joint;
class Rigidbody;
struct PhysicsWorldImpl;

// The scene's rigid-body world (get it with scene.System<PhysicsWorld>()). Each fixed step is
// one Bullet step of exactly the fixed time: transforms moved by code are pushed to their
// bodies, pre-step hooks run, the world steps, poses are written back, then contact and trigger
// enter events go out.
class PhysicsWorld : public SceneSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    void OnFrameBegin() override;
    void OnFixedStep(float dt) override;
    void OnSceneClosing() override;

    glm::vec3 gravity() const;
    void SetGravity(const glm::vec3& g);
    // Applied to every body whose own value is negative.
    float defaultMaxAngularSpeed = 7.0f;            // rad/s
    float defaultMaxDepenetrationVelocity = 10.0f;  // m/s
    int solverIterations = 10;

    // Wall time spent in fixed steps so far (syncing, Bullet's step with its hooks, writing back,
    // collecting contacts; not the contact events' callbacks), and how many there were.
    double stepSeconds() const { return _stepSeconds; }
    long stepCount() const { return _stepCount; }

    // Runs inside every step before the solver; forces added here go in as impulses (force x dt).
    // Hooks run while Bullet steps: they must not add, enable, disable or destroy physics
    // components (do that from FixedUpdate or a contact callback).
    ListenerId AddPreStep(std::function<void(float dt)> hook);
    bool RemovePreStep(ListenerId id);

    // Queries. They see every change made so far this frame. Colliders come back ordered by
    // instance id.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                    float maxDistance, LayerMask mask,
                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, LayerMask mask,
                                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    std::vector<Collider*> OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                                      LayerMask mask,
                                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // The solid contacts of `body` after the last step, one entry per touching pair in a stable
    // order; pairs with a trigger are left out. Fills `out` afresh.
    void GetContacts(const Rigidbody& body, std::vector<ContactPair>& out) const;

    // Pushes transform changes, shape changes and layer changes to Bullet now.
    void SyncTransforms();

    btDiscreteDynamicsWorld* bulletWorld() const;
    size_t bodyCount() const { return _bodies.size(); }

private:
    friend class Rigidbody;
    friend class Collider;
    friend class Joint;
    friend struct PhysicsWorldImpl;

    void AddBody(Rigidbody* body);
    void RemoveBody(Rigidbody* body);
    void AddCollider(Collider* collider);
    void RemoveCollider(Collider* collider);
    void AddJoint(Joint* joint);
    void RemoveJoint(Joint* joint);
    void DropJointsOf(Rigidbody* body);
    void MarkStructureDirty() { _structureDirty = true; }

    void SyncStructure();
    void RebuildBodyShape(Rigidbody& body);
    void PlaceCollider(Collider& c);
    void DetachCollider(Collider& c);
    void SyncBodies(float dt);
    void SyncColliders();
    void SyncJoints(float dt);
    void UpdateFollowers();
    void WakeBodiesAround(const btCollisionObject& moved, const btVector3& oldMin, const btVector3& oldMax);
    void PreTick(float dt);
    void WriteBack();
    void RefreshAllProxies();

    std::unique_ptr<PhysicsWorldImpl> _impl;
    std::vector<Rigidbody*> _bodies;      // by instance id
    std::vector<Collider*> _colliders;    // by instance id
    std::vector<Joint*> _joints;          // by instance id
    std::vector<Rigidbody*> _writeOrder;  // parents before children, for writing poses back
    struct PreStepHook {
        ListenerId id;
        std::function<void(float)> fn;
        bool removed;
    };
    std::vector<std::unique_ptr<PreStepHook>> _preStep;  // stable while a hook runs
    int _runningHooks = 0;
    ListenerId _nextHookId = 0;
    bool _structureDirty = false;
    uint64_t _matrixVersion = 0;
    bool _stepping = false;
    double _stepSeconds = 0.0;
    long _stepCount = 0;
    float _previousFrameDelta = 0.0f;
    float _dampingStep = -1.0f;  // the fixed step the bodies' damping was worked out for  // the last frame's scaled
                                 // time: how long its moves took
};

}  // namespace Engine
