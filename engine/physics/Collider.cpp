/*
 * Ties a collider's lifetime to the physics world and answers questions about its material, body
 * and bounds. Enabling registers it with the scene's PhysicsWorld, and both disabling and
 * destruction ask the world that holds it to let go. A null _world means there is nothing to
 * leave.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsProxy.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

Collider::Collider() : _proxy(std::make_unique<PhysicsProxy>()) { _proxy->collider = this; }

Collider::~Collider() {
    if (_world) _world->RemoveCollider(this);
}

void Collider::OnEnable() { gameObject()->scene().System<PhysicsWorld>().AddCollider(this); }

void Collider::OnDisable() {
    if (_world) _world->RemoveCollider(this);
}

// Copies the shared material, or the defaults, once; later changes to sharedMaterial no longer
// reach this collider.
PhysicMaterial& Collider::material() {
    if (!_ownMaterial) {
        _ownMaterial = std::make_shared<PhysicMaterial>(sharedMaterial ? *sharedMaterial : PhysicMaterial{});
        _ownMaterial->name += " (Instance)";
    }
    return *_ownMaterial;
}

const PhysicMaterial* Collider::contactMaterial() const {
    return _ownMaterial ? _ownMaterial.get() : sharedMaterial.get();
}

Rigidbody* Collider::attachedRigidbody() const {
    if (!gameObject()) return nullptr;
    // The walk starts at the collider's own object, and a disabled body is passed over in favour
    // of one further up.
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* rb = t->gameObject()->GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

Bounds Collider::bounds() const {
    Transform* t = transform();
    if (!_shape || !t) return Bounds(t ? t->position() : glm::vec3(0.0f), glm::vec3(0.0f));
    btVector3 mn, mx;
    _shape->getAabb(ToBt(t->TransformPoint(ShapeCenter()), t->rotation()), mn, mx);
    return Bounds::FromMinMax(ToGlm(mn), ToGlm(mx));
}

}  // namespace Engine
