#pragma once
#include <cstdint>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>

#include "engine/physics/PhysicsProxy.h"

namespace Engine {

class Collider;
class PhysicsWorld;

// Pairs are named by the two colliders' instance ids, lower first.
struct ContactPairKey {
    uint64_t low = 0;
    uint64_t high = 0;
    auto operator<=>(const ContactPairKey&) const = default;
};

// The points of one manifold that belong to one collider pair (all of them, or a single one
// when a manifold mixes compound children).
struct ContactRecord {
    ContactPairKey key;
    Collider* low = nullptr;   // the collider with the lower id
    Collider* high = nullptr;
    const btPersistentManifold* manifold = nullptr;
    int point = -1;            // -1: every point of the manifold
    uint32_t order = 0;        // manifold order, to keep sorting stable without a buffer
    bool lowIsBody0 = true;
    bool touching = false;
};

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

struct PhysicsWorldImpl {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    CappedDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    LayerOverlapFilter filter;
    btEmptyShape emptyShape;
    std::vector<ContactRecord> records;
    std::vector<ContactPairKey> inContact;     // pairs in contact after the last step, sorted
    std::vector<ContactPairKey> nextInContact;
    std::vector<size_t> entered;                // index of each entering pair's first record
    std::vector<Collider*> members;  // scratch: one body's solid colliders
    std::vector<float> volumes;

    static void PreTickCallback(btDynamicsWorld* world, btScalar dt);
};

inline PhysicsProxy* ProxyOf(const btCollisionObject* o) {
    return o ? static_cast<PhysicsProxy*>(o->getUserPointer()) : nullptr;
}

}  // namespace Engine
