#pragma once
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"

class btTypedConstraint;

namespace Engine {

class PhysicsWorld;
class Rigidbody;

// Base of the joints. A joint ties the Rigidbody on its own object to connectedBody, or to the
// world when there is none. The constraint is built at the next physics step from the current
// poses; removing the component or either body removes it.
class Joint : public Component {
public:
    Joint();
    ~Joint() override;

    ObjectRef<Rigidbody> connectedBody;
    glm::vec3 anchor{0.0f};  // in this object's local space
    // Whether the two bodies still collide with each other.
    bool enableCollision = false;

    btTypedConstraint* bulletConstraint() const { return _constraint.get(); }

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Builds the constraint between the two bodies (b null: the world); frames in body space.
    virtual std::unique_ptr<btTypedConstraint> Build(Rigidbody& a, Rigidbody* b) = 0;
    // Runs before every step while built (motors and the like).
    virtual void PreStep(float /*dt*/) {}

private:
    friend class PhysicsWorld;
    PhysicsWorld* _world = nullptr;
    std::unique_ptr<btTypedConstraint> _constraint;
    Rigidbody* _builtA = nullptr;
    Rigidbody* _builtB = nullptr;
    ObjectRef<Rigidbody> _builtRef;
    bool _builtWithBody = false;
    bool _lostBody = false;  // a connected body went away: stays removed until reassigned
};

}  // namespace Engine
