/*
 * Turns the manifolds left by a physics step into enter callbacks. Collect breaks them into
 * records per collider pair, sorts these, and compares each pair with the set from the previous
 * step to find the ones that begin touching. Dispatch then copies what the callbacks need out of
 * the records and manifolds before it calls any component, and delivers to the lower id's side
 * first. It has to follow Collect before the manifolds change, since records point into them and
 * entries are indices into the record list.
 */
#include "engine/physics/ContactTracker.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

namespace {
// A solid contact counts as touching within this gap, or once the solver pushed on it.
constexpr float TouchSlop = 0.005f;
}  // namespace

void ContactTracker::Collect(btDispatcher& d) {
    auto& recs = _records;
    recs.clear();
    const int n = d.getNumManifolds();
    const auto push = [&recs](Collider* c0, Collider* c1, const btPersistentManifold* m, int point, bool touching) {
        ContactRecord r;
        // Ordering by id gives a pair the same key whichever collider belongs to Bullet's body 0;
        // lowIsBody0 remembers the swap so that Dispatch can set signs.
        r.lowIsBody0 = c0->GetInstanceID() < c1->GetInstanceID();
        r.low = r.lowIsBody0 ? c0 : c1;
        r.high = r.lowIsBody0 ? c1 : c0;
        r.key = {r.low->GetInstanceID(), r.high->GetInstanceID()};
        r.manifold = m;
        r.point = point;
        r.touching = touching;
        r.order = static_cast<uint32_t>(recs.size());
        recs.push_back(r);
    };
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const PhysicsProxy* p0 = ProxyOf(m->getBody0());
        const PhysicsProxy* p1 = ProxyOf(m->getBody1());
        if (!p0 || !p1) continue;
        const bool trigger = p0->trigger || p1->trigger;
        const btManifoldPoint& first = m->getContactPoint(0);
        // The contact indices select the child collider when a body is a compound; the first point
        // stands for the whole manifold unless another disagrees.
        Collider* c0 = p0->ColliderAt(first.m_index0);
        Collider* c1 = p1->ColliderAt(first.m_index1);
        bool touching = false;
        bool mixed = false;
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            const float dist = pt.getDistance();
            // Triggers need a distance of 0 or less, while solids also count at a gap of 0.004 or,
            // with any gap, after the solver pushed.
            touching |= trigger ? dist <= 0 : (dist <= TouchSlop || pt.getAppliedImpulse() > 0);
            mixed |= pt.m_index0 != first.m_index0 || pt.m_index1 != first.m_index1;
        }
        if (!mixed) {
            // One record with point -1 covers a manifold whose points share one pair.
            if (c0 && c1 && c0 != c1) push(c0, c1, m, -1, touching);
            continue;
        }
        // Different children touched, so each point becomes a record of its own and the sort
        // regroups them by pair.
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            Collider* a = p0->ColliderAt(pt.m_index0);
            Collider* b = p1->ColliderAt(pt.m_index1);
            const float dist = pt.getDistance();
            if (a && b && a != b)
                push(a, b, m, j, trigger ? dist <= 0 : (dist <= TouchSlop || pt.getAppliedImpulse() > 0));
        }
    }
    // Brings equal keys together, which the grouping below and the inner loop in Dispatch depend
    // on.
    std::sort(recs.begin(), recs.end(), [](const ContactRecord& a, const ContactRecord& b) {
        return a.key != b.key ? a.key < b.key : a.order < b.order;
    });
    auto& next = _nextInContact;
    auto& entered = _entered;
    next.clear();
    entered.clear();
    for (size_t s = 0; s < recs.size();) {
        size_t e = s;
        bool touching = false;
        while (e < recs.size() && recs[e].key == recs[s].key) touching |= recs[e++].touching;
        // The binary search works because _inContact was filled in key order on the previous run.
        const bool before = std::binary_search(_inContact.begin(), _inContact.end(), recs[s].key);
        // A known pair stays while it has any record, even without touch; a new one must touch to
        // get in.
        if (before || touching) next.push_back(recs[s].key);
        if (!before && touching) entered.push_back(s);
        s = e;
    }
    _inContact.swap(next);
}

namespace {

// Data of one entering pair, copied so that it outlives changes callbacks make to the manifolds.
struct PendingContact {
    ObjectRef<Collider> low, high;
    bool trigger = false;
    glm::vec3 impulseOnLow{0.0f};
    std::vector<ContactPoint> pointsOnLow;
};

Rigidbody* CarrierOf(const Collider& c) { return c.attachedRigidbody(); }

// Calls f on the components of the body's object first, then of the collider's own object if that
// is a different one, so a collider on the body's object is not told twice.
template <typename F>
void Deliver(Collider& self, F&& f) {
    Rigidbody* body = CarrierOf(self);
    ObjectRef<GameObject> first(body ? body->gameObject() : self.gameObject());
    ObjectRef<GameObject> second(self.gameObject() != first.Get() ? self.gameObject() : nullptr);
    for (GameObject* go : {first.Get(), second.Get()})
        if (go && go->IsAlive()) go->SendToComponents([&](Component& comp) { Scene::SafeCall([&] { f(comp); }); });
}

}  // namespace

void ContactTracker::Dispatch(const PhysicsWorld& world) {
    auto& entered = _entered;
    if (entered.empty()) return;
    const auto& recs = _records;
    std::vector<PendingContact> pending;
    pending.reserve(entered.size());
    for (size_t s : entered) {
        PendingContact pc;
        pc.low = recs[s].low;
        pc.high = recs[s].high;
        pc.trigger = recs[s].low->isTrigger || recs[s].high->isTrigger;
        for (size_t k = s; k < recs.size() && recs[k].key == recs[s].key; ++k) {
            const ContactRecord& r = recs[k];
            const float sign = r.lowIsBody0 ? 1.0f : -1.0f;
            // Point -1 spans the manifold; point 2 gives the range 2 to 3, a single pass.
            const int from = r.point < 0 ? 0 : r.point;
            const int to = r.point < 0 ? r.manifold->getNumContacts() : r.point + 1;
            for (int j = from; j < to; ++j) {
                // Body 0 received the normal impulse along normalWorldOnB and the friction
                // impulses along the two lateral directions.
                const btManifoldPoint& pt = r.manifold->getContactPoint(j);
                const glm::vec3 normal = ToGlm(pt.m_normalWorldOnB);
                const glm::vec3 impulse = normal * pt.getAppliedImpulse() +
                                          ToGlm(pt.m_lateralFrictionDir1) * pt.m_appliedImpulseLateral1 +
                                          ToGlm(pt.m_lateralFrictionDir2) * pt.m_appliedImpulseLateral2;
                pc.impulseOnLow += impulse * sign;
                const glm::vec3 at = (ToGlm(pt.getPositionWorldOnA()) + ToGlm(pt.getPositionWorldOnB())) * 0.5f;
                pc.pointsOnLow.push_back({at, normal * sign, pt.getDistance(), r.low, r.high});
            }
        }
        pending.push_back(std::move(pc));
    }
    const auto alive = [&world](const ObjectRef<Collider>& c) { return c && c->_world == &world; };
    for (PendingContact& pc : pending) {
        for (int side = 0; side < 2; ++side) {
            // Checked again for each side, since the first side's callbacks can destroy or
            // unregister either collider.
            if (!alive(pc.low) || !alive(pc.high)) break;
            Collider& self = side == 0 ? *pc.low : *pc.high;
            Collider& other = side == 0 ? *pc.high : *pc.low;
            if (pc.trigger) {
                Deliver(self, [&](Component& comp) { comp.OnTriggerEnter(other); });
                continue;
            }
            Collision col;
            col.collider = &other;
            col.gameObject = other.gameObject();
            col.rigidbody = CarrierOf(other);
            col.thisCollider = &self;
            // Values were summed for the low side, so the high side gets them negated: impulse (0,
            // 3, 0) becomes (0, -3, 0).
            const float sign = side == 0 ? 1.0f : -1.0f;
            col.impulse = pc.impulseOnLow * sign;
            Rigidbody* selfBody = CarrierOf(self);
            const glm::vec3 vs = selfBody ? selfBody->_stepStartVelocity : glm::vec3(0.0f);
            const glm::vec3 vo = col.rigidbody ? col.rigidbody->_stepStartVelocity : glm::vec3(0.0f);
            // A body moving at (5, 0, 0) into a static collider reads (-5, 0, 0).
            col.relativeVelocity = vo - vs;
            col.contacts.reserve(pc.pointsOnLow.size());
            for (const ContactPoint& cp : pc.pointsOnLow)
                col.contacts.push_back({cp.point, cp.normal * sign, cp.separation, &self, &other});
            Deliver(self, [&](Component& comp) { comp.OnCollisionEnter(col); });
        }
    }
}

}  // namespace Engine
