/*
 * Keeps a Bullet world in step with the scene's bodies, colliders and joints, and answers ray,
 * sweep and overlap queries. Adding a collider or joint just records it; SyncTransforms later
 * places colliders, rebuilds body shapes and copies poses into Bullet, in that order, since later
 * stages use marks left by earlier ones. OnFixedStep syncs, builds joints, steps, writes poses
 * back to the Transforms and then reports contacts. Bullet holds a body's pose at its centre of
 * mass and the Transform at the object's origin, so _com is added on the way in and taken off on
 * the way out.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <LinearMath/btTransformUtil.h>

#include "engine/assets/ProjectSettings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BodyMotionState.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/QueryCallbacks.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

namespace {

// Longest ray or sweep; an unlimited query is cut here to keep hit points precise.
constexpr float MaxQueryDistance = 10000.0f;
// Rays longer than this get their hit measured again close up.
constexpr float RefineAbove = 50.0f;

// Keeps the list sorted by instance ID, so the order of processing does not depend on the order in
// which components were enabled. An element already present is not added again.
template <typename T>
void InsertById(std::vector<T*>& v, T* x) {
    auto it = std::lower_bound(v.begin(), v.end(), x,
                               [](const T* a, const T* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    if (it != v.end() && *it == x) return;
    v.insert(it, x);
}

// Searches linearly because it also serves _writeOrder, which is sorted by depth and not by ID.
// Erasing keeps the rest in order, as InsertById's binary search needs; a missing element is
// ignored.
template <typename T>
void EraseOne(std::vector<T*>& v, T* x) {
    auto it = std::find(v.begin(), v.end(), x);
    if (it != v.end()) v.erase(it);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Life

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<PhysicsWorldImpl>()) {
    auto& w = _impl->world;
    w.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    w.getSolverInfo().m_numIterations = solverIterations;
    // Bodies and colliders are all added with Bullet's stock filter groups, so telling pairs apart
    // is left to this callback.
    w.getPairCache()->setOverlapFilterCallback(&_impl->filter);
    // The final true asks for the call before each internal step, not after it; this is passed
    // along as the world's user pointer.
    w.setInternalTickCallback(&PhysicsWorldImpl::PreTickCallback, this, true);
    // Static objects get their boxes updated when they move; the rest is not touched every step.
    w.setForceUpdateAllAabbs(false);
    // A global of Bullet, shared by all worlds. Bullet calls it for objects that carry
    // CF_CUSTOM_MATERIAL_CALLBACK, which is why that flag is set on bodies and colliders below.
    gContactAddedCallback = &PhysicsWorldImpl::ContactAdded;
    for (const auto& [a, b] : ProjectSettings::IgnoredLayerPairs()) Physics::IgnoreLayerCollision(a, b, true);
    // Read after the loop above, so that the pairs just applied do not count as a change at the
    // first sync.
    _matrixVersion = Physics::matrixVersion();
}

// Loops over copies because the Remove calls erase from the lists themselves. Joints go first, as
// their constraints refer to the bodies; bodies go last, after their colliders have let go of
// them.
PhysicsWorld::~PhysicsWorld() {
    for (Joint* j : std::vector<Joint*>(_joints)) RemoveJoint(j);
    for (Collider* c : std::vector<Collider*>(_colliders)) RemoveCollider(c);
    for (Rigidbody* b : std::vector<Rigidbody*>(_bodies)) RemoveBody(b);
}

void PhysicsWorld::OnSceneClosing() {}

btDiscreteDynamicsWorld* PhysicsWorld::bulletWorld() const { return &_impl->world; }

glm::vec3 PhysicsWorld::gravity() const { return ToGlm(_impl->world.getGravity()); }

void PhysicsWorld::SetGravity(const glm::vec3& g) { _impl->world.setGravity(ToBt(g)); }

ListenerId PhysicsWorld::AddPreStep(std::function<void(float dt)> hook) {
    // Hooks are held by pointer, so one that is running stays at its address when a hook it calls
    // for adds another and the vector grows.
    auto h = std::make_unique<PreStepHook>();
    h->id = ++_nextHookId;
    h->fn = std::move(hook);
    h->removed = false;
    _preStep.push_back(std::move(h));
    return _nextHookId;
}

// While hooks run, a removed one is just flagged and PreTick erases it afterwards; erasing here
// would shift the indices of that loop and could destroy the function being called. Returns false
// for an unknown or already removed id.
bool PhysicsWorld::RemovePreStep(ListenerId id) {
    for (auto& h : _preStep)
        if (h->id == id && !h->removed) {
            h->removed = true;
            if (!_runningHooks) std::erase_if(_preStep, [](auto& x) { return x->removed; });
            return true;
        }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Registration

void PhysicsWorld::AddBody(Rigidbody* b) {
    if (b->_world == this) return;
    b->_world = this;
    // The Bullet body is made once and outlives RemoveBody, so a body that comes back takes the
    // other branch. The mass and inertia of 1 are placeholders until SyncBodies applies the real
    // settings.
    if (!b->_body) {
        b->_motion = std::make_unique<BodyMotionState>();
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, b->_motion.get(), &_impl->emptyShape, btVector3(1, 1, 1));
        info.m_linearSleepingThreshold = 0.1f;
        info.m_angularSleepingThreshold = 0.1f;
        b->_body = std::make_unique<btRigidBody>(info);
        b->_body->setUserPointer(b->_proxy.get());
    } else {
        b->_body->setCollisionShape(&_impl->emptyShape);
    }
    b->_compound.reset();
    b->_colliders.clear();
    b->_com = glm::vec3(0.0f);
    // These three marks make the next SyncBodies rebuild the shape, apply all settings and take
    // the pose as new.
    b->_shapeDirty = true;
    b->_settingsKnown = false;
    b->_poseKnown = false;
    b->_proxy->empty = true;
    b->_layer = b->gameObject()->layer();
    b->_proxy->layer = b->_layer;
    Transform* t = b->transform();
    const btTransform pose = ToBt(t->position(), t->rotation());
    // The pose is set before the body enters the world, so that its broadphase box starts where
    // the object stands.
    b->_body->setWorldTransform(pose);
    b->_body->setInterpolationWorldTransform(pose);
    b->_motion->pose = pose;
    b->_body->setCollisionFlags(b->_body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    _impl->world.addRigidBody(b->_body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    InsertById(_bodies, b);
    _structureDirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody* b) {
    if (b->_world != this) return;
    // Constraints refer to the body, so they have to leave the world before it does.
    DropJointsOf(b);
    _impl->world.removeRigidBody(b->_body.get());
    // Covers both the solid colliders that form the body's shape and the triggers that follow it.
    // They stay registered, and the next SyncStructure gives them a new place, as static objects
    // if no body in this world owns them.
    for (Collider* c : _colliders)
        if (c->_body == b || c->_proxy->body == b) DetachCollider(*c);
    b->_body->setCollisionShape(&_impl->emptyShape);
    b->_compound.reset();
    b->_colliders.clear();
    EraseOne(_bodies, b);
    // Also taken out of the write order at once, since that list is otherwise refreshed at the
    // next SyncStructure and would keep a stale pointer until then.
    EraseOne(_writeOrder, b);
    b->_world = nullptr;
    b->ClearPending();
    _structureDirty = true;
}

void PhysicsWorld::AddCollider(Collider* c) {
    if (c->_world == this) return;
    c->_world = this;
    InsertById(_colliders, c);
    // No shape or Bullet object yet: the mark makes the next SyncStructure decide where the
    // collider belongs.
    _structureDirty = true;
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    if (c->_world != this) return;
    DetachCollider(*c);
    EraseOne(_colliders, c);
    c->_world = nullptr;
    _structureDirty = true;
}

void PhysicsWorld::AddJoint(Joint* j) {
    if (j->_world == this) return;
    j->_world = this;
    InsertById(_joints, j);
}

void PhysicsWorld::RemoveJoint(Joint* j) {
    if (j->_world != this) return;
    // The world holds a raw pointer to the constraint, so it is taken out before reset destroys
    // it.
    if (j->_constraint) _impl->world.removeConstraint(j->_constraint.get());
    j->_constraint.reset();
    j->_builtA = j->_builtB = nullptr;
    EraseOne(_joints, j);
    j->_world = nullptr;
}

// Unlike RemoveJoint, this leaves the joint registered, so SyncJoints may build it again.
// _lostBody is set when the connected side went away; without it, a reference that now reads null
// would be taken as a wish to be tied to the world.
void PhysicsWorld::DropJointsOf(Rigidbody* b) {
    for (Joint* j : _joints) {
        if (!j->_constraint || (j->_builtA != b && j->_builtB != b)) continue;
        if (j->_builtB == b) j->_lostBody = true;
        _impl->world.removeConstraint(j->_constraint.get());
        j->_constraint.reset();
        j->_builtA = j->_builtB = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Structure: which collider goes where

void PhysicsWorld::DetachCollider(Collider& c) {
    // Undoes any placement of the collider. The Bullet object points at the shape, so it leaves
    // the world and is destroyed first, and the shape goes at the very end.
    if (c._object && c._inWorld) _impl->world.removeCollisionObject(c._object.get());
    c._inWorld = false;
    c._object.reset();
    if (Rigidbody* b = c._body) {
        if (b->_body && b->_body->getCollisionShape() != &_impl->emptyShape) {
            // Pairs cache per-child algorithms: drop them before the old shapes go.
            b->_body->setCollisionShape(&_impl->emptyShape);
            if (b->_world == this && b->_body->getBroadphaseHandle())
                _impl->world.refreshBroadphaseProxy(b->_body.get());
        }
        // One leaving member empties the whole body: its compound names the shapes of all members.
        // The others keep their _body and return when the dirty mark triggers a rebuild.
        b->_compound.reset();
        b->_colliders.clear();
        b->_proxy->empty = true;
        b->_shapeDirty = true;
    }
    c._body = nullptr;
    c._childIndex = -1;
    c._proxy->body = nullptr;
    c._shape.reset();
}

// Sorts each collider into one of three roles: part of a body's shape, a trigger carried by a
// body, or an object on its own. Those already in the right role are left alone, so a change to
// one object does not rebuild the rest.
void PhysicsWorld::SyncStructure() {
    if (!_structureDirty) return;
    _structureDirty = false;
    // A body's pose is written after its parents' so that the parents' moves do not shift it.
    _writeOrder = _bodies;
    for (Rigidbody* b : _writeOrder) {
        // Depth is the number of ancestors: 0 for a root, 2 for a grandchild. The stable sort
        // keeps ID order among bodies of equal depth.
        b->_depth = 0;
        for (Transform* t = b->transform()->parent(); t; t = t->parent()) ++b->_depth;
    }
    std::stable_sort(_writeOrder.begin(), _writeOrder.end(),
                     [](const Rigidbody* a, const Rigidbody* b) { return a->_depth < b->_depth; });
    for (Collider* c : _colliders) {
        Rigidbody* owner = c->attachedRigidbody();
        // A body that is not in this world cannot carry anything here, so the collider is treated
        // as having none.
        if (owner && owner->_world != this) owner = nullptr;
        const bool member = owner && !c->isTrigger;
        // A member is in place when it points at its owner. Any other collider needs an object of
        // its own, the same carrying body as before, which may be null, and an unchanged trigger
        // setting.
        const bool placed =
            member ? c->_body == owner
                   : (c->_object && !c->_body && c->_proxy->body == owner && c->_builtTrigger == c->isTrigger);
        if (placed) continue;
        DetachCollider(*c);
        if (member) {
            c->_body = owner;
            c->_builtTrigger = false;
            owner->_shapeDirty = true;
        } else {
            c->_proxy->body = owner;
            PlaceCollider(*c);
        }
    }
}

// Gives a collider its own Bullet object. The caller sets _proxy->body first: the body that a
// trigger follows, or null for a static collider.
void PhysicsWorld::PlaceCollider(Collider& c) {
    Rigidbody* owner = c._proxy->body;
    Transform* t = c.transform();
    const glm::vec3 scale = t->lossyScale();
    c._shape = c.BuildShape(scale);
    c.GetShapeKey(c._builtKey);
    c._builtScale = scale;
    c._builtTrigger = c.isTrigger;
    c._syncedPosition = t->position();
    c._syncedRotation = t->rotation();
    c._syncedChange = t->changeCount();
    c._layer = c.gameObject()->layer();
    c._proxy->layer = c._layer;
    c._proxy->trigger = c.isTrigger;
    // The key, scale and pose above are recorded even when no shape results, so later syncs
    // compare against what was tried.
    if (!c._shape) return;
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(c._shape.get());
    obj->setUserPointer(c._proxy.get());
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    // Bullet still finds the overlaps of such an object but does not push anything apart.
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    btTransform pose;
    if (owner) {
        // A trigger carried by a body follows it as a kinematic object.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        obj->setActivationState(DISABLE_DEACTIVATION);
        Transform* bt = owner->transform();
        // For a unit quaternion the conjugate is the inverse. With the body at (5,0,0) turned 90
        // degrees about z and the centre at (5,2,0), the offset in body space is (2,0,0).
        const glm::quat inv = glm::conjugate(bt->rotation());
        c._offsetInBody = inv * (t->TransformPoint(c.ShapeCenter()) - bt->position());
        c._rotationInBody = glm::normalize(inv * t->rotation());
        pose = ToBt(bt->position() + bt->rotation() * c._offsetInBody, bt->rotation() * c._rotationInBody);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        // Asleep like Bullet's own static bodies: pairs with resting bodies skip the narrow phase.
        obj->setActivationState(ISLAND_SLEEPING);
        pose = ToBt(t->TransformPoint(c.ShapeCenter()), c._syncedRotation);
    }
    obj->setCollisionFlags(flags);
    obj->setWorldTransform(pose);
    obj->setInterpolationWorldTransform(pose);
    _impl->world.addCollisionObject(obj.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // The world was given the raw pointer; moving the unique_ptr does not change the address.
    c._object = std::move(obj);
    c._inWorld = true;
}

// Builds the body's shape from its member colliders along with the centre of mass and the inertia
// per unit mass. Colliders weigh in by volume, as if all had the same density.
void PhysicsWorld::RebuildBodyShape(Rigidbody& b) {
    auto& members = _impl->members;
    members.clear();
    // Members follow the ID order of _colliders, and that order becomes the child index through
    // which a contact finds its collider.
    for (Collider* c : _colliders)
        if (c->_body == &b) members.push_back(c);
    Transform* bt = b.transform();
    const glm::vec3 bodyPos = bt->position();
    const glm::quat bodyRot = bt->rotation();
    const glm::quat inv = glm::conjugate(bodyRot);

    // Switch to the empty shape first: the old compound still names the old child shapes.
    b._body->setCollisionShape(&_impl->emptyShape);
    b._compound.reset();

    float totalVolume = 0.0f;
    glm::vec3 weighted(0.0f);
    std::vector<float>& volumes = _impl->volumes;
    volumes.clear();
    // The predicate does the building as well: it drops a collider without a shape and adds a
    // volume for each one kept, so volumes[k] belongs to members[k].
    std::erase_if(members, [&](Collider* c) {
        Transform* t = c->transform();
        const glm::vec3 scale = t->lossyScale();
        c->_shape = c->BuildShape(scale);
        c->GetShapeKey(c->_builtKey);
        c->_builtScale = scale;
        c->_syncedChange = t->changeCount();
        c->_childIndex = -1;
        if (!c->_shape) return true;
        c->_offsetInBody = inv * (t->TransformPoint(c->ShapeCenter()) - bodyPos);
        c->_rotationInBody = glm::normalize(inv * t->rotation());
        const float v = std::max(0.0f, c->ShapeVolume(scale));
        volumes.push_back(v);
        totalVolume += v;
        weighted += v * c->_offsetInBody;
        return false;
    });

    glm::vec3 com(0.0f);
    if (members.size() == 1) {
        com = members[0]->_offsetInBody;
    } else if (!members.empty()) {
        if (totalVolume > 0) {
            // Average of the centres weighted by volume: volumes 1 and 3 at x = 0 and x = 4 give x
            // = 3. If no member has volume, the plain average is used instead of dividing by zero.
            com = weighted / totalVolume;
        } else {
            for (Collider* c : members) com += c->_offsetInBody;
            com /= static_cast<float>(members.size());
        }
    }

    btCollisionShape* shape = &_impl->emptyShape;
    glm::vec3 inertia(1.0f / 6.0f);  // a unit cube's, per unit mass, for a body without colliders
    const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
    // A lone unrotated collider can serve directly, because its centre is the centre of mass. A
    // rotated one needs a compound to hold its rotation, and so do several.
    if (members.size() == 1 && members[0]->_rotationInBody == identity) {
        shape = members[0]->_shape.get();
        btVector3 i;
        shape->calculateLocalInertia(1.0f, i);
        inertia = ToGlm(i);
    } else if (!members.empty()) {
        b._compound = std::make_unique<btCompoundShape>(true, static_cast<int>(members.size()));
        inertia = glm::vec3(0.0f);
        for (size_t k = 0; k < members.size(); ++k) {
            Collider* c = members[k];
            const glm::vec3 d = c->_offsetInBody - com;
            b._compound->addChildShape(ToBt(d, c->_rotationInBody), c->_shape.get());
            c->_childIndex = static_cast<int>(k);
            // The shares add up to 1, so the sum is the inertia of a body of mass 1: volumes 1 and
            // 3 get 0.25 and 0.75.
            const float share = totalVolume > 0 ? volumes[k] / totalVolume : 1.0f / static_cast<float>(members.size());
            btVector3 li;
            c->_shape->calculateLocalInertia(share, li);
            // The child's principal moments turned into the body frame (diagonal part), moved to
            // the centre of mass.
            const glm::mat3 r = glm::mat3_cast(c->_rotationInBody);
            const glm::mat3 turned =
                r * glm::mat3(glm::vec3(li.x(), 0, 0), glm::vec3(0, li.y(), 0), glm::vec3(0, 0, li.z())) *
                glm::transpose(r);
            const float dd = glm::dot(d, d);
            // The last term is the parallel axis rule. For d = (0,3,4), dd is 25 and the share is
            // multiplied by (25,16,9).
            inertia += glm::vec3(turned[0][0], turned[1][1], turned[2][2]) +
                       share * glm::vec3(dd - d.x * d.x, dd - d.y * d.y, dd - d.z * d.z);
        }
        shape = b._compound.get();
    }
    b._colliders = members;
    b._com = com;
    // The lower bound keeps every axis above zero, so that the inertia can be inverted.
    b._inertia = glm::max(inertia, glm::vec3(1e-6f));
    b._proxy->empty = members.empty();
    b._body->setCollisionShape(shape);

    const btTransform pose = ToBt(bodyPos + bodyRot * com, bodyRot);
    b._body->setWorldTransform(pose);
    // A kinematic body with a known pose keeps its earlier interpolation pose, from which Bullet
    // works out how fast it moves.
    if (!b._appliedKinematic || !b._poseKnown) b._body->setInterpolationWorldTransform(pose);
    b._motion->pose = pose;
    b._syncedPosition = bodyPos;
    b._syncedRotation = bodyRot;
    b._poseKnown = true;
    if (b._body->getBroadphaseHandle()) _impl->world.refreshBroadphaseProxy(b._body.get());
    b._shapeDirty = false;
    // On the first sync the settings are not known yet, and SyncBodies calls ApplySettings right
    // after this.
    if (b._settingsKnown) b.ApplyMass();  // the inertia changed
}

// ---------------------------------------------------------------------------------------------
// Per step: code changes into Bullet

void PhysicsWorld::SyncColliders() {
    // A switched trigger flag changes the collider's role, so it has to be noticed before
    // SyncStructure runs.
    for (Collider* c : _colliders)
        if (c->isTrigger != c->_builtTrigger) _structureDirty = true;
    SyncStructure();
    for (size_t i = 0; i < _colliders.size(); ++i) {
        // Fresh per collider: kinds that leave `version` alone must not inherit another's.
        Collider::ShapeKey key;
        Collider* c = _colliders[i];
        Transform* t = c->transform();
        c->GetShapeKey(key);
        const glm::vec3 scale = t->lossyScale();
        const bool reshaped = key != c->_builtKey || scale != c->_builtScale;
        // Members have no object of their own. They just mark the body, and SyncBodies, which runs
        // after this, does the rebuild once however many members changed.
        if (c->_body) {
            if (reshaped) c->_body->_shapeDirty = true;
            // A collider on the body's own object moves along with it. One on a child may have
            // shifted relative to the body, which changes the compound.
            if (c->gameObject() != c->_body->gameObject() && t->changeCount() != c->_syncedChange)
                c->_body->_shapeDirty = true;
            continue;
        }
        if (reshaped || (!c->_object && !c->_shape)) {
            // Rebuilt in place; an object whose parameters make no shape tries again next time.
            if (reshaped) {
                // DetachCollider clears the carrying body, so it is saved and put back for
                // PlaceCollider to read.
                Rigidbody* owner = c->_proxy->body;
                DetachCollider(*c);
                c->_proxy->body = owner;
                PlaceCollider(*c);
            }
            continue;
        }
        if (!c->_object) continue;
        if (c->gameObject()->layer() != c->_layer) {
            c->_layer = c->_proxy->layer = c->gameObject()->layer();
            // The filter decides by layer when a pair is formed, so the pairs have to be formed
            // anew.
            _impl->world.refreshBroadphaseProxy(c->_object.get());
        }
        if (c->_proxy->body) {
            // The trigger itself, or something above it, has moved, so its place in the body is
            // measured again; UpdateFollowers then applies it.
            if (t->changeCount() != c->_syncedChange) {
                Transform* bt = c->_proxy->body->transform();
                const glm::quat inv = glm::conjugate(bt->rotation());
                c->_offsetInBody = inv * (t->TransformPoint(c->ShapeCenter()) - bt->position());
                c->_rotationInBody = glm::normalize(inv * t->rotation());
                c->_syncedChange = t->changeCount();
            }
            continue;
        }
        const glm::vec3 p = t->position();
        const glm::quat q = t->rotation();
        if (p != c->_syncedPosition || q != c->_syncedRotation) {
            c->_syncedPosition = p;
            c->_syncedRotation = q;
            const btTransform pose = ToBt(t->TransformPoint(c->ShapeCenter()), q);
            btVector3 oldMin, oldMax;
            // The old box must be taken before the pose changes, so that bodies resting at the
            // former place are woken too.
            c->_shape->getAabb(c->_object->getWorldTransform(), oldMin, oldMax);
            c->_object->setWorldTransform(pose);
            c->_object->setInterpolationWorldTransform(pose);
            _impl->world.updateSingleAabb(c->_object.get());
            WakeBodiesAround(*c->_object, oldMin, oldMax);
        }
    }
}

void PhysicsWorld::WakeBodiesAround(const btCollisionObject& moved, const btVector3& oldMin, const btVector3& oldMax) {
    // A static collider moved by code: bodies resting on or against it must notice.
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* body = btRigidBody::upcast(static_cast<btCollisionObject*>(proxy->m_clientObject));
            if (body && !body->isStaticOrKinematicObject() && body->getActivationState() == ISLAND_SLEEPING)
                body->activate(true);
            return true;
        }
    } waker;
    // Where it was and where it is now.
    btVector3 mn, mx;
    moved.getCollisionShape()->getAabb(moved.getWorldTransform(), mn, mx);
    mn.setMin(oldMin);
    mx.setMax(oldMax);
    const btVector3 margin(0.05f, 0.05f, 0.05f);
    // Tests one box around both places, widened by 0.05 so that bodies merely touching are found.
    // For x ranges 0 to 1 and 3 to 4 it spans -0.05 to 4.05, including the gap between.
    _impl->broadphase.aabbTest(mn - margin, mx + margin, waker);
}

void PhysicsWorld::OnFrameBegin() {
    // Code that moves a kinematic body once a frame (a tween, a dragged piece) moves it by a
    // frame's worth, while the steps run at their own rate: a frame may hold no step or two.
    // Taken step by step, such a body would seem to jerk between standing and rushing, and what
    // rides on it would slip behind; its steps use the pace of its frame move instead.
    const float interval = _previousFrameDelta;
    // A move seen now was made during the frame that has just ended, so it is divided by that
    // frame's length and not by the new one.
    _previousFrameDelta = Time::deltaTime();
    for (Rigidbody* b : _bodies) {
        if (!b->_appliedKinematic || !b->_poseKnown) {
            // Forgetting the frame pose means that a body turning kinematic later needs two frame
            // starts before it has a pace.
            b->_frameKnown = b->_frameMoved = false;
            continue;
        }
        const Transform* t = b->transform();
        const glm::vec3 p = t->position();
        const glm::quat q = t->rotation();
        b->_frameMoved = b->_frameKnown && interval > 0 && (p != b->_framePosition || q != b->_frameRotation);
        if (b->_frameMoved) {
            btVector3 linear, angular;
            // Measured at the centre of mass, like all of Bullet's poses. A move of 0.1 over a
            // frame of 0.05 seconds gives a speed of 2.
            btTransformUtil::calculateVelocity(ToBt(b->_framePosition + b->_frameRotation * b->_com, b->_frameRotation),
                                               ToBt(p + q * b->_com, q), interval, linear, angular);
            b->_frameVelocity = ToGlm(linear);
            b->_frameAngular = ToGlm(angular);
        }
        b->_framePosition = p;
        b->_frameRotation = q;
        b->_frameKnown = true;
    }
}

// Carries shape, settings, layer and pose of each body into Bullet. The shape comes first, since
// it may move the centre of mass from which the poses below are computed.
void PhysicsWorld::SyncBodies(float dt) {
    const bool newStep = dt != _dampingStep;
    _dampingStep = dt;
    for (Rigidbody* b : _bodies) {
        if (b->_shapeDirty) RebuildBodyShape(*b);
        btRigidBody& rb = *b->_body;
        if (!b->_settingsKnown || b->_kinematicPending) {
            b->ApplySettings(dt);
        } else {
            // Damping is applied for a given step length, so it is renewed when that length
            // differs from the last one.
            if (newStep) b->ApplyDamping(dt);
            if (b->gameObject()->layer() != b->_layer) {
                b->_layer = b->_proxy->layer = b->gameObject()->layer();
                if (rb.getBroadphaseHandle()) _impl->world.refreshBroadphaseProxy(&rb);
            }
        }
        Transform* t = b->transform();
        const glm::vec3 p = t->position();
        const glm::quat q = t->rotation();
        // Moved between frames and not since: every step of this frame gets the frame's pace, by
        // placing the pose Bullet measures the step's motion from that far behind.
        const bool teleported = b->_teleported;
        b->_teleported = false;
        const bool framePaced =
            !teleported && b->_appliedKinematic && b->_frameMoved && p == b->_framePosition && q == b->_frameRotation;
        if (framePaced) {
            btTransform from;
            // Runs the frame's velocity backwards for one step: at speed 2 and dt 0.02 the start
            // pose lies 0.04 behind, and Bullet measures a speed of 2 from it.
            btTransformUtil::integrateTransform(ToBt(p + q * b->_com, q), ToBt(-b->_frameVelocity),
                                                ToBt(-b->_frameAngular), dt, from);
            rb.setInterpolationWorldTransform(from);
        }
        // An exact comparison is enough, because WriteBack stores the values as the Transform
        // returns them. Without this, the body's own simulated motion would look like a move made
        // by code and wake it each time.
        if (!teleported && b->_poseKnown && p == b->_syncedPosition && q == b->_syncedRotation) continue;
        const btTransform pose = ToBt(p + q * b->_com, q);
        rb.setWorldTransform(pose);
        b->_motion->pose = pose;
        // A kinematic body keeps its previous pose there, so that the step sees how it moved.
        if (!b->_appliedKinematic || !b->_poseKnown || teleported) rb.setInterpolationWorldTransform(pose);
        // A sleeping body that code has moved must be simulated again, or it would hang where it
        // was put.
        if (!b->_appliedKinematic) rb.activate(true);
        if (teleported) {
            // A teleport is a jump and not a motion, so no speed is carried over.
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
        }
        _impl->world.updateSingleAabb(&rb);
        // The contacts it had where it stood would carry their impulses into the new place.
        if (teleported && rb.getBroadphaseHandle()) _impl->world.refreshBroadphaseProxy(&rb);
        b->_syncedPosition = p;
        b->_syncedRotation = q;
        b->_poseKnown = true;
    }
}

// Places the triggers carried by bodies. It starts from Bullet's pose, takes off the rotated
// centre of mass to get the object's origin, and adds the stored offset. It runs after a sync and
// again after the step, so that triggers are where their bodies ended up.
void PhysicsWorld::UpdateFollowers() {
    for (Collider* c : _colliders) {
        Rigidbody* b = c->_proxy->body;
        if (!b || !c->_object || c->_body) continue;
        const btTransform& w = b->_body->getWorldTransform();
        const glm::quat r = ToGlm(w.getRotation());
        const glm::vec3 origin = ToGlm(w.getOrigin()) - r * b->_com;
        const btTransform pose = ToBt(origin + r * c->_offsetInBody, r * c->_rotationInBody);
        c->_object->setWorldTransform(pose);
        _impl->world.updateSingleAabb(c->_object.get());
    }
}

// Refreshing a proxy drops its pairs and lets them form again under the current filter, which is
// how a changed matrix reaches pairs that already touch.
void PhysicsWorld::RefreshAllProxies() {
    for (Rigidbody* b : _bodies)
        if (b->_body->getBroadphaseHandle()) _impl->world.refreshBroadphaseProxy(b->_body.get());
    for (Collider* c : _colliders)
        if (c->_object && c->_inWorld) _impl->world.refreshBroadphaseProxy(c->_object.get());
}

void PhysicsWorld::SyncTransforms() {
    // Queries call this too, and a hook may run one inside the step. The world is then left as it
    // is, for poses and shapes must not change under the solver.
    if (_stepping) return;
    if (_matrixVersion != Physics::matrixVersion()) {
        _matrixVersion = Physics::matrixVersion();
        RefreshAllProxies();
    }
    // The order matters: colliders mark bodies as dirty, bodies are rebuilt and posed, and
    // followers read the bodies' final poses.
    SyncColliders();
    SyncBodies(Time::fixedDeltaTime());
    UpdateFollowers();
}

// Builds the joints that have no constraint, drops those whose connected body was reassigned, and
// calls PreStep on each one that is built. A joint that cannot be built now is tried again at the
// next step.
void PhysicsWorld::SyncJoints(float dt) {
    for (size_t i = 0; i < _joints.size(); ++i) {
        Joint* j = _joints[i];
        Rigidbody* connected = j->connectedBody.Get();
        if (j->_constraint && connected != j->_builtB) {
            _impl->world.removeConstraint(j->_constraint.get());
            j->_constraint.reset();
            j->_builtA = j->_builtB = nullptr;
        }
        if (!j->_constraint) {
            Rigidbody* a = j->gameObject()->GetComponent<Rigidbody>();
            if (!a || a->_world != this) continue;
            // The connected body is gone and nothing has replaced it, so the joint stays open
            // until a new body is assigned.
            if (!connected && j->_lostBody) continue;
            if (connected) {
                j->_lostBody = false;
                // Both bodies must be in this world, and a body cannot be joined to itself.
                if (connected->_world != this || connected == a) continue;
            }
            j->_constraint = j->Build(*a, connected);
            if (!j->_constraint) continue;
            // Bullet's second argument switches collisions between the linked bodies off, hence
            // the negation.
            _impl->world.addConstraint(j->_constraint.get(), !j->enableCollision);
            j->_builtA = a;
            j->_builtB = connected;
            a->_body->activate(true);
            if (connected) connected->_body->activate(true);
        }
        j->PreStep(dt);
    }
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::OnFixedStep(float dt) {
    if (dt <= 0) return;
    const auto start = std::chrono::steady_clock::now();
    // Joints come after this, because Build reads body poses that must match the Transforms.
    SyncTransforms();
    SyncJoints(dt);
    _impl->world.getSolverInfo().m_numIterations = solverIterations;
    _stepping = true;
    // With 0 as the maximum of substeps, Bullet makes one step of exactly dt instead of cutting
    // time into fixed pieces and carrying a remainder.
    _impl->world.stepSimulation(dt, 0, dt);
    _stepping = false;
    WriteBack();
    UpdateFollowers();
    // Contacts are collected before any handler runs; Dispatch comes last, when the poses are
    // written back and _stepping is off, so handlers can query and change the world.
    _impl->contacts.Collect(_impl->dispatcher);
    // The contact events run the game's own code: not the step's.
    _stepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++_stepCount;
    _impl->contacts.Dispatch(*this);
}

void PhysicsWorld::PreTick(float dt) {
    ++_runningHooks;
    // The count is taken first, so a hook added by another hook waits for the next step.
    const size_t hooks = _preStep.size();
    for (size_t i = 0; i < hooks && i < _preStep.size(); ++i) {
        PreStepHook* h = _preStep[i].get();
        if (!h->removed) Scene::SafeCall([&] { h->fn(dt); });
    }
    if (--_runningHooks == 0) std::erase_if(_preStep, [](auto& x) { return x->removed; });
    // Runs after the hooks, so forces they add still act in this step. Kinematic bodies are not
    // pushed by forces, so theirs are discarded.
    for (size_t i = 0; i < _bodies.size(); ++i) {
        Rigidbody* b = _bodies[i];
        btRigidBody& rb = *b->_body;
        if (b->_appliedKinematic) {
            b->ClearPending();
        } else {
            b->ApplyPending(dt);
            b->ClampAngular();
        }
        // State just before the solver: the flag tells WriteBack which bodies to copy, and the
        // velocities already include the pending forces.
        b->_awakeBeforeStep = rb.isActive();
        b->_stepStartVelocity = ToGlm(rb.getLinearVelocity());
        b->_stepStartAngular = ToGlm(rb.getAngularVelocity());
    }
}

// Copies simulated poses into the Transforms, parents before children. Kinematic bodies are
// skipped, as their Transform is the source of the pose.
void PhysicsWorld::WriteBack() {
    for (Rigidbody* b : _writeOrder) {
        if (b->_appliedKinematic) continue;
        btRigidBody& rb = *b->_body;
        // Skips bodies asleep both before and after the step. One that fell asleep during it still
        // has its last movement to write.
        if (!b->_awakeBeforeStep && !rb.isActive()) continue;
        b->ClampAngular();
        const btTransform& w = rb.getWorldTransform();
        const glm::quat q = ToGlm(w.getRotation());
        const glm::vec3 p = ToGlm(w.getOrigin()) - q * b->_com;
        Transform* t = b->transform();
        t->SetPositionAndRotation(p, q);
        // Reads the pose back, as the Transform may return slightly different numbers than it was
        // given and SyncBodies compares exactly.
        b->_syncedPosition = t->position();
        b->_syncedRotation = t->rotation();
    }
}

// ---------------------------------------------------------------------------------------------
// Queries

void PhysicsWorld::GetContacts(const Rigidbody& body, std::vector<ContactPair>& out) const {
    // Fills out with one entry per manifold that touches the body, replacing earlier content. It
    // goes through every manifold in the world, so the cost grows with all contacts and not just
    // this body's.
    out.clear();
    const btRigidBody* self = body._body.get();
    if (!self) return;
    btDispatcher& dispatcher = _impl->dispatcher;
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const btCollisionObject* a = manifold->getBody0();
        const btCollisionObject* b = manifold->getBody1();
        if ((a != self && b != self) || manifold->getNumContacts() == 0) continue;
        const bool selfIsA = a == self;
        const btCollisionObject* other = selfIsA ? b : a;
        // Triggers overlap without pushing, so they are no contacts in this sense.
        if (other->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) continue;
        const PhysicsProxy* otherProxy = ProxyOf(other);
        ContactPair& pair = out.emplace_back();
        const int n = std::min(manifold->getNumContacts(), ContactPair::MaxPoints);
        for (int k = 0; k < n; ++k) {
            const btManifoldPoint& pt = manifold->getContactPoint(k);
            ContactPoint& c = pair.points[static_cast<size_t>(pair.pointCount++)];
            // The point is taken on the other object's surface, whichever side of the manifold
            // this body is on.
            c.point = ToGlm(selfIsA ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA());
            // Bullet's normal points from the second object towards the first.
            c.normal = (selfIsA ? 1.0f : -1.0f) * ToGlm(pt.m_normalWorldOnB);
            c.separation = pt.getDistance();
            c.thisCollider = body._proxy->ColliderAt(selfIsA ? pt.m_index0 : pt.m_index1);
            c.otherCollider = otherProxy ? otherProxy->ColliderAt(selfIsA ? pt.m_index1 : pt.m_index0) : nullptr;
        }
    }
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask,
                           QueryTriggerInteraction triggers) {
    const float len = glm::length(ray.direction);
    // The negated comparisons also refuse NaN, which a plain <= 0 would let through. On a miss,
    // hit is left untouched.
    if (!(maxDistance > 0) || !(len > 0) || !std::isfinite(len)) return false;
    SyncTransforms();
    const glm::vec3 dir = ray.direction / len;
    const float dist = std::min(maxDistance, MaxQueryDistance);
    const btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + dir * dist);
    RayCallback cb(from, to, mask, HitsTriggers(triggers));
    _impl->world.rayTest(from, to, cb);
    if (!cb.hasHit() || !cb.hitCollider) return false;
    // The fraction is relative to the shortened ray: 0.25 on a ray cut to 10000 means a distance
    // of 2500.
    hit.distance = cb.m_closestHitFraction * dist;
    hit.normal = glm::normalize(ToGlm(cb.m_hitNormalWorld));
    hit.collider = cb.hitCollider;
    if (dist > RefineAbove) {
        // A long ray's hit fraction is coarse: cast again over a short stretch around the hit.
        const float start = std::max(0.0f, hit.distance - 1.0f);
        const btVector3 a = ToBt(ray.origin + dir * start), b = ToBt(ray.origin + dir * (hit.distance + 1.0f));
        RayCallback fine(a, b, mask, HitsTriggers(triggers));
        _impl->world.rayTest(a, b, fine);
        if (fine.hasHit() && fine.hitCollider) {
            // For a first hit at 400 the second ray runs from 399 to 401, and a fraction of 0.5
            // gives 399 + 0.5 * 2 = 400. If it finds nothing, the first result stands.
            hit.distance = start + fine.m_closestHitFraction * (hit.distance + 1.0f - start);
            hit.normal = glm::normalize(ToGlm(fine.m_hitNormalWorld));
            hit.collider = fine.hitCollider;
        }
    }
    hit.point = ray.origin + dir * hit.distance;
    hit.rigidbody = hit.collider->attachedRigidbody();
    return true;
}

bool PhysicsWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                              float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
    const float len = glm::length(direction);
    if (!(maxDistance > 0) || !(len > 0) || !std::isfinite(len)) return false;
    SyncTransforms();
    const glm::vec3 dir = direction / len;
    const float dist = std::min(maxDistance, MaxQueryDistance);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
    // The lower bound gives a zero or negative radius a tiny sphere instead of a degenerate shape.
    btSphereShape sphere(std::max(radius, 1e-4f));
    SweepCallback cb(from, to, mask, HitsTriggers(triggers));
    _impl->world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                 btTransform(btQuaternion::getIdentity(), to), cb, 0.0f);
    if (!cb.hasHit() || !cb.hitCollider) return false;
    // This is how far the sphere's centre travelled; the point below lies on the surface that was
    // hit, so the two do not measure the same length.
    hit.distance = cb.m_closestHitFraction * dist;
    hit.point = ToGlm(cb.m_hitPointWorld);
    hit.normal = glm::normalize(ToGlm(cb.m_hitNormalWorld));
    hit.collider = cb.hitCollider;
    hit.rigidbody = hit.collider->attachedRigidbody();
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, LayerMask mask,
                                                   QueryTriggerInteraction triggers) {
    // Refuses a negative or NaN radius; zero passes and acts as a near point of 1e-4.
    if (!(radius >= 0)) return {};
    SyncTransforms();
    btSphereShape sphere(std::max(radius, 1e-4f));
    return OverlapQuery(_impl->world, sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), mask,
                        HitsTriggers(triggers));
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                                const glm::quat& rotation, LayerMask mask,
                                                QueryTriggerInteraction triggers) {
    SyncTransforms();
    // Negative extents are mirrored and tiny ones raised to 1e-4, so that a flat box still has
    // some thickness on each axis.
    btBoxShape box(ToBt(glm::max(glm::abs(halfExtents), glm::vec3(1e-4f))));
    return OverlapQuery(_impl->world, box, ToBt(center, glm::normalize(rotation)), mask, HitsTriggers(triggers));
}

}  // namespace Engine
