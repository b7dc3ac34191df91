#pragma once
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/LayerMask.h"
#include "engine/physics/RaycastHit.h"

namespace Engine {

class Collider;
struct PhysicsProxy;

// Bullet result callbacks that filter by layer mask and trigger choice, collider by collider
// (a body's compound children each have their own layer).
bool HitsTriggers(QueryTriggerInteraction q);
bool ObjectPasses(const PhysicsProxy* p, LayerMask mask, bool triggers);
bool ColliderPasses(const Collider* c, LayerMask mask);

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    LayerMask mask;
    bool triggers;
    Collider* hitCollider = nullptr;
    RayCallback(const btVector3& from, const btVector3& to, LayerMask m, bool t)
        : ClosestRayResultCallback(from, to), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override;
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    LayerMask mask;
    bool triggers;
    Collider* hitCollider = nullptr;
    SweepCallback(const btVector3& from, const btVector3& to, LayerMask m, bool t)
        : ClosestConvexResultCallback(from, to), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override;
};

// Colliders touching a probe shape, sorted by instance id, each once.
std::vector<Collider*> OverlapQuery(btCollisionWorld& world, btCollisionShape& shape, const btTransform& pose,
                                    LayerMask mask, bool triggers);

}  // namespace Engine
