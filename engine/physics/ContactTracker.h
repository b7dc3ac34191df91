#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class btDispatcher;
class btPersistentManifold;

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
    Collider* low = nullptr;  // the collider with the lower id
    Collider* high = nullptr;
    const btPersistentManifold* manifold = nullptr;
    int point = -1;      // -1: every point of the manifold
    uint32_t order = 0;  // manifold order, to keep sorting stable without a buffer
    bool lowIsBody0 = true;
    bool touching = false;
};

// Finds the collider pairs that begin touching in a step and tells both sides, in the order of
// their instance ids. A pair stays "in contact" while its manifold keeps any point, so resting
// jitter gives no second enter.
class ContactTracker {
public:
    // Reads the manifolds after a step.
    void Collect(btDispatcher& dispatcher);
    // Sends OnCollisionEnter / OnTriggerEnter for the pairs that began touching. Callbacks may
    // destroy anything; what is gone is skipped.
    void Dispatch(const PhysicsWorld& world);

private:
    std::vector<ContactRecord> _records;
    std::vector<ContactPairKey> _inContact;  // pairs in contact after the last step, sorted
    std::vector<ContactPairKey> _nextInContact;
    std::vector<size_t> _entered;  // index of each entering pair's first record
};

}  // namespace Engine
