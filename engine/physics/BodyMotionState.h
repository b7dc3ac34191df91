#pragma once
#include <btBulletDynamicsCommon.h>

namespace Engine {

// Holds the pose that a kinematic body moves to in the next step; dynamic bodies' poses are
// read from the body itself after the step.
class BodyMotionState : public btMotionState {
public:
    btTransform pose = btTransform::getIdentity();
    void getWorldTransform(btTransform& t) const override { t = pose; }
    void setWorldTransform(const btTransform& t) override { pose = t; }
};

}  // namespace Engine
