/*
 * Decides which Bullet objects may meet and how their contacts behave. The broadphase filter turns
 * pairs away before contacts are worked out; for the rest, the contact callback writes friction
 * and bounce into a point, and the solver override limits how fast overlap is pushed out before
 * Bullet solves. They reach engine data through the PhysicsProxy in an object's user pointer and
 * cope with objects that have none.
 */
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

bool PhysicsWorldImpl::ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                    const btCollisionObjectWrapper* w1, int, int index1) {
    static const PhysicMaterial defaults;
    const PhysicsProxy* p0 = ProxyOf(w0->getCollisionObject());
    const PhysicsProxy* p1 = ProxyOf(w1->getCollisionObject());
    // The index names the compound child that was touched, so each child of a body can bring its
    // own material. A missing proxy, collider or material falls back to the defaults.
    const Collider* c0 = p0 ? p0->ColliderAt(index0) : nullptr;
    const Collider* c1 = p1 ? p1->ColliderAt(index1) : nullptr;
    const PhysicMaterial* m0 = c0 && c0->contactMaterial() ? c0->contactMaterial() : &defaults;
    const PhysicMaterial* m1 = c1 && c1->contactMaterial() ? c1->contactMaterial() : &defaults;
    cp.m_combinedFriction =
        PhysicMaterial::Combine(m0->dynamicFriction, m1->dynamicFriction, m0->frictionCombine, m1->frictionCombine);
    cp.m_combinedRestitution =
        PhysicMaterial::Combine(m0->bounciness, m1->bounciness, m0->bounceCombine, m1->bounceCombine);
    return true;
}

bool LayerOverlapFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    const PhysicsProxy* p0 = ProxyOf(ObjectOf(proxy0));
    const PhysicsProxy* p1 = ProxyOf(ObjectOf(proxy1));
    if (!p0 || !p1)
        return (proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) &&
               (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask);
    if ((p0->body && !p0->collider && p0->empty) || (p1->body && !p1->collider && p1->empty)) return false;
    // A body's solid shape and its own triggers share one body pointer, so they do not meet each
    // other.
    if (p0->body && p0->body == p1->body) return false;
    if (!p0->moving() && !p1->moving()) {
        // Static and kinematic things meet only through a trigger that something carries.
        if (!p0->trigger && !p1->trigger) return false;
        // A static trigger and a static collider stop here; a kinematic body's collider and a
        // static trigger go on to the layer test.
        if (!p0->body && !p1->body) return false;
    }
    return Physics::LayersCollide(p0->layer, p1->layer);
}

void CappedDynamicsWorld::solveConstraints(btContactSolverInfo& info) {
    const btScalar dt = info.m_timeStep;
    btDispatcher* d = getDispatcher();
    const int n = d->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = d->getManifoldByIndexInternal(i);
        const PhysicsProxy* p0 = ProxyOf(m->getBody0());
        const PhysicsProxy* p1 = ProxyOf(m->getBody1());
        float cap = SIMD_INFINITY;
        if (p0 && p0->moving()) cap = std::min(cap, p0->body->EffectiveMaxDepenetrationVelocity());
        if (p1 && p1->moving()) cap = std::min(cap, p1->body->EffectiveMaxDepenetrationVelocity());
        for (int j = 0; j < m->getNumContacts(); ++j) {
            btManifoldPoint& pt = m->getContactPoint(j);
            // Contact points persist between steps, so a limit set earlier must be taken off
            // before this step decides again.
            pt.m_contactPointFlags &= ~BT_CONTACT_FLAG_HAS_CONTACT_ERP;
            const btScalar pen = pt.getDistance();
            if (pen >= 0 || cap == SIMD_INFINITY) continue;
            const btScalar erp = info.m_erp2;
            // The solver pushes apart at -pen * erp / dt; keep that within the cap.
            const btScalar allowed = cap * dt / -pen;
            if (allowed < erp) {
                pt.m_contactPointFlags |= BT_CONTACT_FLAG_HAS_CONTACT_ERP;
                pt.m_contactERP = allowed;
            }
        }
    }
    btDiscreteDynamicsWorld::solveConstraints(info);
}

void PhysicsWorldImpl::PreTickCallback(btDynamicsWorld* world, btScalar dt) {
    static_cast<PhysicsWorld*>(world->getWorldUserInfo())->PreTick(dt);
}

}  // namespace Engine
