#include <gtest/gtest.h>

#include "PhysicsTestScene.h"

using namespace Engine;
using Engine::Testing::PhysicsTestScene;

TEST(RigidbodyTest, FallingBoxComesToRestOnStaticGround) {
    PhysicsTestScene t;
    t.StaticBox({0, -0.5f, 0}, {10, 1, 10});
    Rigidbody* box = t.DynamicBox({0, 3, 0});
    t.Step(150);
    const glm::vec3 p = box->transform()->position();
    EXPECT_NEAR(p.y, 0.5f, 0.02f);
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    EXPECT_LT(glm::length(box->velocity()), 0.05f);
}
