/*
 * Checks hinge and fixed joints by building small scenes, stepping them and comparing the
 * resulting poses and speeds with values worked out by hand. A joint is a component on one body.
 * It ties that body to connectedBody, or to the world when none was set, and its Bullet constraint
 * is there to inspect once the scene has stepped. The cases cover motors, limits, anchors, and
 * what becomes of a joint when it or its partner is destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestScene.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"

using namespace Engine;
using Engine::Testing::PhysicsTestScene;

TEST(JointTest, HingeMotorReachesItsTargetSpeedAboutTheAxis) {
    for (float target : {90.0f, -45.0f}) {
        SCOPED_TRACE(target);
        PhysicsTestScene t;
        Rigidbody* board = t.DynamicBox({0, 2, 0}, {3, 0.2f, 0.5f}, 2.0f);
        auto* hinge = board->gameObject()->AddComponent<HingeJoint>();
        hinge->axis = {0, 0, 1};
        hinge->useMotor = true;
        hinge->motor.targetVelocity = target;
        hinge->motor.force = 1000.0f;
        t.Step(50);
        // The hinge reports degrees per second and the body radians per second: a target of 90
        // must read as 90 here and as about 1.571 on the body.
        EXPECT_NEAR(hinge->velocity(), target, 1.0f);
        EXPECT_NEAR(board->angularVelocity().z, glm::radians(target), 0.02f);
        // Hinged at its own origin: the board turns in place.
        EXPECT_NEAR(glm::length(board->transform()->position() - glm::vec3(0, 2, 0)), 0.0f, 0.01f);
    }
}

TEST(JointTest, WeakMotorIsLimitedByItsForce) {
    PhysicsTestScene t;
    Rigidbody* board = t.DynamicBox({0, 2, 0}, {2, 0.2f, 0.2f}, 1.0f);
    // Without gravity and drag the motor is the one source of torque, so the speed follows from
    // torque, time and inertia alone.
    board->SetUseGravity(false);
    board->SetAngularDrag(0.0f);
    auto* hinge = board->gameObject()->AddComponent<HingeJoint>();
    hinge->axis = {0, 0, 1};
    hinge->useMotor = true;
    // 3600 degrees per second is about 63 rad/s, far out of reach for this force, so the motor
    // pushes at its limit in every step.
    hinge->motor = {3600.0f, 0.1f, false};
    t.Step(11);  // the first frame only starts the components
    // Torque 0.1 for 10 steps of 0.02 s on an inertia of about (4 + 0.04) / 12.
    const float inertia = (4.0f + 0.04f) / 12.0f;
    // 0.1 x 0.2 s / 0.3367 gives about 0.059 rad/s.
    EXPECT_NEAR(board->angularVelocity().z, 0.1f * 0.2f / inertia, 0.01f);
}

TEST(JointTest, HingeToAnotherBodyKeepsTheAnchorsTogether) {
    PhysicsTestScene t;
    Rigidbody* post = t.DynamicBox({0, 3, 0}, glm::vec3(0.2f), 1.0f, "post");
    post->SetKinematic(true);
    Rigidbody* door = t.DynamicBox({1, 3, 0}, {2, 0.2f, 0.2f}, 1.0f, "door");
    auto* hinge = door->gameObject()->AddComponent<HingeJoint>();
    hinge->connectedBody = post;
    // In the door's own space: its centre is at x = 1, so local -1 is the world point (0, 3, 0).
    hinge->anchor = {-1, 0, 0};  // the door's left end, at the post
    hinge->axis = {0, 0, 1};
    t.Step(100);
    // The door swung down about the post.
    const glm::vec3 end = door->transform()->TransformPoint({-1, 0, 0});
    EXPECT_NEAR(glm::length(end - glm::vec3(0, 3, 0)), 0.0f, 0.02f);
    EXPECT_LT(door->transform()->position().y, 2.5f);
}

TEST(JointTest, FixedJointHoldsAndLetsGoWhenRemoved) {
    PhysicsTestScene t;
    Rigidbody* a = t.DynamicBox({0, 5, 0}, glm::vec3(1.0f), 1.0f, "a");
    auto* toWorld = a->gameObject()->AddComponent<FixedJoint>();
    Rigidbody* b = t.DynamicBox({1.5f, 5, 0}, glm::vec3(1.0f), 1.0f, "b");
    // The cubes' centres are 1.5 m apart, which leaves a gap of 0.5 m between them. Only the joint
    // can hold b up, not contact with a.
    auto* toA = b->gameObject()->AddComponent<FixedJoint>();
    toA->connectedBody = a;
    t.Step(100);
    EXPECT_NEAR(a->transform()->position().y, 5.0f, 0.01f);
    EXPECT_NEAR(glm::length(b->transform()->position() - glm::vec3(1.5f, 5, 0)), 0.0f, 0.05f);

    // Only the tie to the world goes. The joint between a and b stays, so both have to fall as a
    // pair.
    Object::DestroyImmediate(toWorld);
    t.Step(30);
    EXPECT_LT(a->transform()->position().y, 4.0f);
    // b falls with a, still at the same place relative to it.
    EXPECT_NEAR(glm::length(b->transform()->position() - a->transform()->position()), 1.5f, 0.05f);
}

TEST(JointTest, DestroyingTheConnectedBodyFreesTheJointWithoutTyingItToTheWorld) {
    PhysicsTestScene t;
    Rigidbody* anchor = t.DynamicBox({0, 5, 0}, glm::vec3(0.5f), 1.0f, "anchor");
    anchor->SetKinematic(true);
    Rigidbody* b = t.DynamicBox({1, 5, 0}, glm::vec3(0.5f), 1.0f, "b");
    auto* joint = b->gameObject()->AddComponent<FixedJoint>();
    joint->connectedBody = anchor;
    t.Step(20);
    // The constraint must exist first, or the null check after the destruction would prove
    // nothing.
    ASSERT_NE(joint->bulletConstraint(), nullptr);
    EXPECT_NEAR(b->transform()->position().y, 5.0f, 0.01f);
    // The partner's object is destroyed, while the joint lives on b and can still be asked for its
    // constraint. Had it fallen back to a tie to the world, b would stay at 5 instead of falling.
    Object::Destroy(anchor->gameObject());
    t.Step(30);
    EXPECT_EQ(joint->bulletConstraint(), nullptr);
    EXPECT_LT(b->transform()->position().y, 4.0f);
}

TEST(JointTest, HingeLimitsStopTheSwing) {
    PhysicsTestScene t;
    // Hinged at its left end, the bar swings down under gravity until the limit holds it.
    Rigidbody* bar = t.DynamicBox({1, 3, 0}, {2, 0.1f, 0.1f});
    auto* hinge = bar->gameObject()->AddComponent<HingeJoint>();
    hinge->anchor = {-1, 0, 0};
    hinge->axis = {0, 0, 1};
    hinge->useLimits = true;
    hinge->limits = {-30.0f, 30.0f};
    t.Step(150);
    // The size of the angle is compared, so the test does not depend on which way the hinge counts
    // as positive. The bar's own direction is checked separately below: at 30 degrees down, dir.y
    // is -0.5.
    EXPECT_NEAR(std::abs(hinge->angle()), 30.0f, 2.0f);
    const glm::vec3 dir = bar->transform()->right();
    EXPECT_NEAR(glm::degrees(std::asin(-dir.y)), 30.0f, 2.0f);
}
