#pragma once
#include <cstdint>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>

#include "engine/physics/ContactTracker.h"
#include "engine/physics/PhysicsProxy.h"

namespace Engine {

class Collider;
class PhysicsWorld;

// Broadphase filter: the collision matrix and which kinds of object meet at all.
struct LayerOverlapFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

// A dynamics world that caps how fast each contact pushes its bodies apart.
class CappedDynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void solveConstraints(btContactSolverInfo& solverInfo) override;
};

// Bullet's default pools hold 4096 contact manifolds and 4096 pair algorithms, about 4 MB
// written through when the world is made, for levels that keep a few dozen pairs touching. A
// pool that runs out takes further ones from the heap, so smaller pools change no result.
inline btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

struct PhysicsWorldImpl {
    btDefaultCollisionConfiguration configuration{PoolSizes()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    CappedDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    LayerOverlapFilter filter;
    btEmptyShape emptyShape;
    ContactTracker contacts;
    std::vector<Collider*> members;  // scratch: one body's solid colliders
    std::vector<float> volumes;

    static void PreTickCallback(btDynamicsWorld* world, btScalar dt);
    // Per-pair friction and bounce from the two colliders' materials.
    static bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int partId0, int index0,
                             const btCollisionObjectWrapper* w1, int partId1, int index1);
};

inline PhysicsProxy* ProxyOf(const btCollisionObject* o) {
    return o ? static_cast<PhysicsProxy*>(o->getUserPointer()) : nullptr;
}

inline const btCollisionObject* ObjectOf(const btBroadphaseProxy* proxy) {
    return static_cast<const btCollisionObject*>(proxy->m_clientObject);
}

}  // namespace Engine
