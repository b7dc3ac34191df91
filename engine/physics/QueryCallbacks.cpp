/*
 * Filters Bullet's ray, sweep and overlap queries by layer and trigger choice in two stages. A
 * broadphase check first turns away whole objects; then each reported hit is traced to its
 * Collider through the child index and that collider's own layer is tested. Rays and sweeps keep
 * the nearest accepted hit, while overlaps gather every accepted one and then sort out the
 * repeats.
 */
#include "engine/physics/QueryCallbacks.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace Engine {

namespace {

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    LayerMask mask;
    bool triggers;
    std::vector<Collider*>& out;
    OverlapCallback(const btCollisionObject* s, LayerMask m, bool t, std::vector<Collider*>& o)
        : self(s), mask(m), triggers(t), out(o) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectPasses(ProxyOf(ObjectOf(proxy)), mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // Bullet may report the probe as either side of the contact, so the other object and its
        // matching index are picked together.
        const bool firstIsSelf = w0->getCollisionObject() == self;
        const PhysicsProxy* p = ProxyOf(firstIsSelf ? w1->getCollisionObject() : w0->getCollisionObject());
        Collider* c = p ? p->ColliderAt(firstIsSelf ? i1 : i0) : nullptr;
        // This runs once per contact point, so one collider can be added several times;
        // OverlapQuery removes the repeats.
        if (ColliderPasses(c, mask)) out.push_back(c);
        return 0;
    }
};

}  // namespace

bool HitsTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers());
}

bool ObjectPasses(const PhysicsProxy* p, LayerMask mask, bool triggers) {
    if (!p) return false;
    if (p->trigger && !triggers) return false;
    if (p->collider) return mask.Contains(p->collider->gameObject()->layer());
    return !p->empty;  // a body's colliders are checked one by one
}

bool ColliderPasses(const Collider* c, LayerMask mask) { return c && mask.Contains(c->gameObject()->layer()); }

bool RayCallback::needsCollision(btBroadphaseProxy* proxy) const {
    return ObjectPasses(ProxyOf(ObjectOf(proxy)), mask, triggers);
}

btScalar RayCallback::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
    const PhysicsProxy* p = ProxyOf(r.m_collisionObject);
    // For a compound shape Bullet puts the child number in m_triangleIndex. Without shape info -1
    // is passed, which ColliderAt accepts when one collider answers for the object and turns into
    // null for a compound.
    Collider* c = p ? p->ColliderAt(r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1) : nullptr;
    // Returning the unchanged fraction keeps the ray at its present length, so a filtered-out
    // collider does not hide one behind it.
    if (!ColliderPasses(c, mask)) return m_closestHitFraction;
    hitCollider = c;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
}

bool SweepCallback::needsCollision(btBroadphaseProxy* proxy) const {
    return ObjectPasses(ProxyOf(ObjectOf(proxy)), mask, triggers);
}

btScalar SweepCallback::addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) {
    const PhysicsProxy* p = ProxyOf(r.m_hitCollisionObject);
    Collider* c = p ? p->ColliderAt(r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1) : nullptr;
    if (!ColliderPasses(c, mask)) return m_closestHitFraction;
    // Bullet reports hits nearer than the closest so far, so overwriting keeps this collider in
    // step with the fraction and normal that the base class stores next.
    hitCollider = c;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
}

std::vector<Collider*> OverlapQuery(btCollisionWorld& world, btCollisionShape& shape, const btTransform& pose,
                                    LayerMask mask, bool triggers) {
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    std::vector<Collider*> out;
    OverlapCallback cb(&probe, mask, triggers, out);
    world.contactTest(&probe, cb);
    // std::unique drops only neighbouring repeats, so the sort must come first. Ordering by
    // instance id also keeps the result independent of the order in which Bullet reports contacts.
    std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace Engine
