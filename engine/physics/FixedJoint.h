#pragma once
#include "engine/physics/Joint.h"

namespace Engine {

// Holds the two bodies in the relative pose they had when the joint was built.
class FixedJoint : public Joint {
protected:
    std::unique_ptr<btTypedConstraint> Build(Rigidbody& a, Rigidbody* b) override;
};

}  // namespace Engine
