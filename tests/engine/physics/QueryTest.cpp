/*
 * Tests raycasts, sphere casts and overlap checks against a fixed row of three objects. The
 * fixture places them on different layers so that masks and trigger settings can pick them apart,
 * and the tests tell hits by collider name. No test here steps the scene: queries have to answer
 * from the objects as they stand, including changes made just before the call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsTestScene.h"

using namespace Engine;
using Engine::Testing::PhysicsTestScene;

namespace {

constexpr int Wall = 8;
constexpr int Sensor = 9;

// Along +X from the origin: a trigger at x = 3 (layer Sensor), a wall at x = 6 (layer Wall) and a
// moving ball at x = 9 (Default).
class QueryTest : public ::testing::Test {
protected:
    PhysicsTestScene t;
    GameObject* sensor = nullptr;
    GameObject* wall = nullptr;
    Rigidbody* ball = nullptr;

    void SetUp() override {
        // The order of creation matters: the overlap test expects its results as sensor, wall,
        // ball.
        sensor = t.StaticBox({3, 0, 0}, {1, 2, 2}, "sensor");
        sensor->SetLayer(Sensor);
        sensor->GetComponent<BoxCollider>()->isTrigger = true;
        wall = t.StaticBox({6, 0, 0}, {1, 2, 2}, "wall");
        wall->SetLayer(Wall);
        ball = t.DynamicSphere({9, 0, 0}, 0.5f, 1.0f, "ball");
        ball->SetUseGravity(false);
    }
    // Keeps the order of the results, so a comparison checks the order as well as the content.
    static std::vector<std::string> Names(const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->name());
        return out;
    }
};

}  // namespace

TEST_F(QueryTest, RaycastHonoursMaskTriggersAndDistance) {
    struct Case {
        LayerMask mask;
        QueryTriggerInteraction triggers;
        float maxDistance;
        const char* expected;  // nullptr: no hit
        float distance;
    };
    const LayerMask all = LayerMask::Everything();
    // Distances run to the near face: the sensor is 1 wide at x = 3, so 2.5, the wall gives 5.5,
    // and the ball of radius 0.5 at 9 gives 8.5. A limit of 5 ends before the wall. UseGlobal
    // finds the sensor because hitting triggers is the global default.
    const Case cases[] = {
        {all, QueryTriggerInteraction::Collide, 100, "sensor", 2.5f},
        {all, QueryTriggerInteraction::Ignore, 100, "wall", 5.5f},
        {all, QueryTriggerInteraction::UseGlobal, 100, "sensor", 2.5f},
        {~LayerMask::FromLayer(Wall), QueryTriggerInteraction::Ignore, 100, "ball", 8.5f},
        {LayerMask::FromLayer(Wall), QueryTriggerInteraction::Collide, 100, "wall", 5.5f},
        {LayerMask::FromLayer(Wall), QueryTriggerInteraction::Collide, 5.0f, nullptr, 0},
        {LayerMask::Nothing(), QueryTriggerInteraction::Collide, 100, nullptr, 0},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool found = Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, c.maxDistance, c.mask, c.triggers);
        SCOPED_TRACE(c.expected ? c.expected : "none");
        ASSERT_EQ(found, c.expected != nullptr);
        if (!found) continue;
        EXPECT_EQ(hit.collider->name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.x, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
        // The sensor and the wall have no Rigidbody, so their hits must report none.
        EXPECT_EQ(hit.rigidbody, std::string(c.expected) == "ball" ? ball : nullptr);
    }
    // The call below passes no trigger setting and so follows the global one: the ray now goes
    // through the sensor to the wall.
    Physics::SetQueriesHitTriggers(false);
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100, LayerMask::Everything()));
    EXPECT_EQ(hit.collider->name(), "wall");
}

// No distance is given, so the ray is very long, and a small error in the hit's fraction of its
// length would shift the point noticeably. The wall is 2 deep, which puts its near face at z = -1.
TEST_F(QueryTest, UnlimitedRayFromFarAwayKeepsAPreciseHitPoint) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({6, 0, -500}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->name(), "wall");
    EXPECT_NEAR(hit.point.z, -1.0f, 2e-3f);
}

TEST_F(QueryTest, SphereCastSweepsTheRadius) {
    RaycastHit hit;
    // Passes above the wall's top edge with a ray, but not with a sphere of radius 0.5.
    ASSERT_FALSE(Physics::Raycast({0, 1.3f, 0}, {1, 0, 0}, hit, 7.0f, LayerMask::FromLayer(Wall)));
    // The wall's top is at y = 1, 0.3 below the path of the centre. The sphere touches the edge
    // when its centre is sqrt(0.25 - 0.09) = 0.4 short of x = 5.5, at a distance of about 5.1.
    ASSERT_TRUE(Physics::SphereCast({0, 1.3f, 0}, 0.5f, {1, 0, 0}, hit, 7.0f, LayerMask::FromLayer(Wall)));
    EXPECT_EQ(hit.collider->name(), "wall");
    EXPECT_GT(hit.distance, 5.0f);
    EXPECT_LT(hit.distance, 6.0f);
    // The trigger is swept only when asked for.
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, hit, 20.0f, LayerMask::Everything(),
                                    QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->name(), "wall");
    // The distance is how far the centre travels, 5.5 - 0.5, while the point lies on the wall's
    // surface at 5.5.
    EXPECT_NEAR(hit.distance, 5.0f, 1e-2f);
    EXPECT_NEAR(hit.point.x, 5.5f, 1e-2f);
}

TEST_F(QueryTest, OverlapsFilterByMaskAndTriggersInIdOrder) {
    const LayerMask all = LayerMask::Everything();
    // The sphere covers x from 2 to 10, enough to take in all three objects.
    EXPECT_EQ(Names(Physics::OverlapSphere({6, 0, 0}, 4.0f, all)),
              (std::vector<std::string>{"sensor", "wall", "ball"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({6, 0, 0}, 4.0f, all, QueryTriggerInteraction::Ignore)),
              (std::vector<std::string>{"wall", "ball"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({6, 0, 0}, 4.0f, ~LayerMask::FromLayer(Wall))),
              (std::vector<std::string>{"sensor", "ball"}));
    EXPECT_TRUE(Physics::OverlapSphere({0, 5, 0}, 1.0f, all).empty());

    // A long thin box reaches the wall only when turned towards it.
    const glm::vec3 half(2.0f, 0.1f, 0.1f);
    // Lying flat, the box ends at y = 2.4, above the wall's top at 1. Upright it reaches down to
    // 0.5, and being just 0.2 wide it meets neither the sensor nor the ball.
    EXPECT_TRUE(Physics::OverlapBox({6, 2.5f, 0}, half, glm::quat(1, 0, 0, 0), all).empty());
    const glm::quat upright = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
    EXPECT_EQ(Names(Physics::OverlapBox({6, 2.5f, 0}, half, upright, all)), std::vector<std::string>{"wall"});
}

TEST_F(QueryTest, QueriesSeeWhatMovedThisFrame) {
    ball->transform()->SetPosition({6, 5, 0});
    wall->transform()->SetPosition({6, -5, 0});
    // Found at the new place without a step in between. The empty overlap at x = 6 below shows
    // that the wall has left its old place too.
    EXPECT_EQ(Names(Physics::OverlapSphere({6, 5, 0}, 0.1f)), std::vector<std::string>{"ball"});
    EXPECT_EQ(Names(Physics::OverlapSphere({6, -5, 0}, 0.1f)), std::vector<std::string>{"wall"});
    EXPECT_TRUE(Physics::OverlapSphere({6, 0, 0}, 0.1f).empty());
    // Layer and enabled changes as well.
    wall->SetLayer(0);
    // The wall is still there but no longer on the layer the mask asks for.
    EXPECT_TRUE(Physics::OverlapSphere({6, -5, 0}, 0.1f, LayerMask::FromLayer(Wall)).empty());
    ball->GetComponent<SphereCollider>()->SetEnabled(false);
    EXPECT_TRUE(Physics::OverlapSphere({6, 5, 0}, 0.1f).empty());
}

// The wheel has a collider but no Rigidbody, so it belongs to the car's body. It sits at x = 3,
// clear of the car's box, which ends at x = 1, so the ray can meet the wheel alone.
TEST_F(QueryTest, HitsOnACompoundNameTheChildColliderAndItsLayer) {
    GameObject* car = t.scene.CreateGameObject("car");
    car->transform()->SetPosition({0, 10, 0});
    car->AddComponent<BoxCollider>()->size = {2, 0.5f, 1};
    auto* body = car->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    GameObject* wheel = t.scene.CreateGameObject("wheel", car->transform());
    wheel->transform()->SetLocalPosition({3, 0, 0});
    wheel->SetLayer(Wall);
    wheel->AddComponent<SphereCollider>()->radius = 0.4f;

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 20, 0}, {0, -1, 0}, hit, 100, LayerMask::Everything()));
    EXPECT_EQ(hit.collider->name(), "wheel");
    EXPECT_EQ(hit.rigidbody, body);
    // The mask goes by the layer of the collider that is hit: the car's own layer is in the mask,
    // yet its wheel is left out.
    EXPECT_FALSE(Physics::Raycast({3, 20, 0}, {0, -1, 0}, hit, 100, ~LayerMask::FromLayer(Wall),
                                  QueryTriggerInteraction::Ignore));
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 10, 0}, 0.1f)), std::vector<std::string>{"car"});
}
