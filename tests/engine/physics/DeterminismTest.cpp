/*
 * Builds one physics scene twice in the same process and compares the final poses byte by byte.
 * Each run owns its scene, so the second starts from newly built bodies, joint and hook, and a
 * difference means that state outside the scene or an unstable order reached the simulation.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "PhysicsTestScene.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/HingeJoint.h"

using namespace Engine;
using Engine::Testing::PhysicsTestScene;

namespace {

// A small pile: boxes and balls dropped on a tilted floor, a motor-driven paddle, pushes from a
// pre-step hook. Returns every body's final pose as raw floats.
std::vector<float> RunPile() {
    PhysicsTestScene t;
    t.world.defaultMaxAngularSpeed = 10.0f;
    t.world.defaultMaxDepenetrationVelocity = 30.0f;
    t.StaticBox({0, -0.5f, 0}, {20, 1, 20})->transform()->SetEulerAngles({0, 0, 5});
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 6; ++i) {
        const float f = static_cast<float>(i);
        Rigidbody* rb = i % 2 ? t.DynamicSphere({f * 0.4f - 1.0f, 1.0f + f * 0.9f, 0.1f * f}, 0.3f, 1.0f + f)
                              : t.DynamicBox({f * 0.3f - 1.0f, 1.0f + f * 0.9f, 0}, {0.6f, 0.4f, 0.5f}, 2.0f);
        rb->transform()->SetEulerAngles({f * 7, f * 13, f * 3});
        bodies.push_back(rb);
    }
    Rigidbody* paddle = t.DynamicBox({0, 3, 2}, {2, 0.2f, 0.3f}, 3.0f);
    auto* hinge = paddle->gameObject()->AddComponent<HingeJoint>();
    hinge->axis = {0, 0, 1};
    hinge->useMotor = true;
    hinge->motor = {120.0f, 50.0f, false};
    bodies.push_back(paddle);
    // The hook holds bodies by reference and runs inside t.Step, so the vector has to be alive
    // while stepping.
    t.world.AddPreStep([&](float) {
        bodies[0]->AddForceAtPosition({3, 0, 0.5f}, bodies[0]->worldCenterOfMass() + glm::vec3(0, 0.1f, 0));
    });
    t.Step(200);
    std::vector<float> out;
    for (Rigidbody* rb : bodies) {
        const glm::vec3 p = rb->transform()->position();
        const glm::quat q = rb->transform()->rotation();
        // Seven floats per body, so seven bodies give 49. Index 1 is the first box's height, which
        // began at 1.0.
        out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return out;
}

}  // namespace

TEST(DeterminismTest, TheSameSceneInAFreshWorldGivesBitIdenticalPoses) {
    const std::vector<float> first = RunPile();
    const std::vector<float> second = RunPile();
    ASSERT_EQ(first.size(), second.size());
    // Comparing bytes is stricter than comparing floats: 0.0 and -0.0 would count as different.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    // Something actually happened.
    EXPECT_NE(first[1], 1.0f);
}
