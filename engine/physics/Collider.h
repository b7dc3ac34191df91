#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/PhysicMaterial.h"

class btCollisionShape;
class btCollisionObject;

namespace Engine {

class Rigidbody;
class PhysicsWorld;
struct PhysicsProxy;

// Base of every collider. A collider joins the nearest Rigidbody on its object or a parent (all
// of a body's colliders form one compound); without one it is static. A disabled collider takes
// no part in contacts, triggers or queries. Shapes scale with the transform's lossyScale.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger = false;
    // Shared between colliders; null means the default surface (friction 0.6, no bounce).
    std::shared_ptr<PhysicMaterial> sharedMaterial;

    // This collider's own material: made from the shared one on first use, then used by contacts.
    PhysicMaterial& material();
    // The material contacts use: the own instance, else the shared one, else null (defaults).
    const PhysicMaterial* contactMaterial() const;

    Rigidbody* attachedRigidbody() const;
    // World-space box around the collider (an empty box at the transform when not in a world).
    Bounds bounds() const;

    // Shape parameters that decide when the physics shape must be rebuilt.
    struct ShapeKey {
        std::array<float, 8> values{};
        uint64_t version = 0;
        bool operator==(const ShapeKey&) const = default;
    };
    virtual void GetShapeKey(ShapeKey& key) const = 0;
    // A new physics shape for the given world scale, in the collider's own (unscaled) frame
    // centred on ShapeCenter(); null when the parameters make no shape.
    virtual std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) const = 0;
    // Centre of the shape in the object's local space (scaled by the transform).
    virtual glm::vec3 ShapeCenter() const { return glm::vec3(0.0f); }
    // Volume at the given world scale, for the body's centre of mass.
    virtual float ShapeVolume(const glm::vec3& scale) const = 0;

    void OnEnable() override;
    void OnDisable() override;

    // The Bullet shape in use, or null (for other engine modules and tests).
    btCollisionShape* bulletShape() const { return _shape.get(); }

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    friend class ContactTracker;

    PhysicsWorld* _world = nullptr;  // set while registered
    Rigidbody* _body = nullptr;      // owner while part of a body
    std::unique_ptr<btCollisionShape> _shape;
    // Own collision object: a static collider, or a trigger that follows its body.
    std::unique_ptr<btCollisionObject> _object;
    std::unique_ptr<PhysicsProxy> _proxy;
    std::shared_ptr<PhysicMaterial> _ownMaterial;
    ShapeKey _builtKey;
    glm::vec3 _builtScale{0.0f};
    // Pose relative to the body's transform (no scale), for compound children and followers.
    glm::vec3 _offsetInBody{0.0f};
    glm::quat _rotationInBody{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _syncedPosition{0.0f};
    glm::quat _syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    uint64_t _syncedChange = ~0ull;
    int _childIndex = -1;  // index in the body's compound, -1 when none
    int _layer = -1;
    bool _builtTrigger = false;
    bool _inWorld = false;
};

}  // namespace Engine
