#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/water/WaterFixture.h"

using namespace Engine;

namespace {

class WaterObjectTest : public WaterFixture {};

TEST_F(WaterObjectTest, TouchesWaterWhenAnyPartOfTheMeshIsAtOrBelowTheSurface) {
    // A 1 x 0.2 x 1 box turned 45 degrees about Z: its lowest corner is 0.4243 m below its origin.
    GameObject* go = scene.CreateGameObject("Probe");
    go->AddComponent<BoxCollider>()->size = {1.0f, 0.2f, 1.0f};
    go->transform()->SetEulerAngles({0.0f, 0.0f, 45.0f});
    auto* wo = go->AddComponent<WaterObject>();
    const float corner = (0.5f + 0.1f) * std::sqrt(0.5f);
    struct Case {
        glm::vec3 at;
        bool touching;
    };
    const Case cases[] = {
        {{0, corner + 0.01f, 0}, false},  // just clear of the water
        {{0, corner - 0.001f, 0}, true},  // one corner dipped
        {{0, -3.0f, 0}, true},            // deep under
        {{30.0f, -0.2f, 0}, false},       // beside the pool: no water there
    };
    for (const auto& c : cases) {
        go->transform()->SetPosition(c.at);
        EXPECT_EQ(wo->IsTouchingWater(), c.touching) << "at y " << c.at.y << " x " << c.at.x;
    }
    // Moved by code and not simulated (a dragged piece): the test follows the transform.
    go->transform()->SetPosition({0.0f, corner + 0.5f, 0.0f});
    EXPECT_FALSE(wo->IsTouchingWater());
}

// Asked again without the body moving, the answer still follows everything else it stands on:
// the body turning in place, the water rising or falling, a new simulation mesh.
TEST_F(WaterObjectTest, TouchingWaterAskedAgainFollowsTurnsTheWaterAndANewMesh) {
    GameObject* go = scene.CreateGameObject("Plank");
    auto* box = go->AddComponent<BoxCollider>();
    box->size = {2.0f, 0.2f, 0.2f};
    auto* wo = go->AddComponent<WaterObject>();
    go->transform()->SetPosition({0.0f, 0.5f, 0.0f});  // lying flat, 0.4 m clear
    EXPECT_FALSE(wo->IsTouchingWater());
    EXPECT_FALSE(wo->IsTouchingWater());
    go->transform()->SetEulerAngles({0.0f, 0.0f, 90.0f});  // on end: its foot 0.5 m under
    EXPECT_TRUE(wo->IsTouchingWater());
    go->transform()->SetEulerAngles({0.0f, 0.0f, 0.0f});
    EXPECT_FALSE(wo->IsTouchingWater());
    water->transform()->SetPosition({0.0f, -4.5f, 0.0f});  // the water rises to y = 0.5
    EXPECT_TRUE(wo->IsTouchingWater());
    water->transform()->SetPosition({0.0f, -5.0f, 0.0f});
    EXPECT_FALSE(wo->IsTouchingWater());
    box->size = {2.0f, 1.2f, 0.2f};  // reaches 0.1 m below the surface once the mesh is made anew
    wo->GenerateSimMesh();
    EXPECT_TRUE(wo->IsTouchingWater());
}

TEST_F(WaterObjectTest, MassFromVolumeUsesTheSimulationMeshOfAllTheBodysColliders) {
    // A body of two boxes, one on a scaled child; the hull spans both.
    GameObject* go = scene.CreateGameObject("Raft");
    go->AddComponent<BoxCollider>()->size = {2.0f, 0.5f, 1.0f};
    GameObject* child = scene.CreateGameObject("Cabin", go->transform());
    child->transform()->SetLocalPosition({0.0f, 0.5f, 0.0f});
    child->transform()->SetLocalScale({2.0f, 1.0f, 1.0f});
    child->AddComponent<BoxCollider>()->size = {1.0f, 0.5f, 1.0f};  // 2 x 0.5 x 1 once scaled
    auto* rb = go->AddComponent<Rigidbody>();
    auto* wo = go->AddComponent<WaterObject>();
    wo->convexifyMesh = true;
    auto* mass = go->AddComponent<MassFromVolume>();
    EXPECT_NEAR(mass->Volume(), 2.0f, 1e-4f);
    EXPECT_TRUE(mass->SetMassFromDensity(50.0f));
    EXPECT_NEAR(rb->mass(), 100.0f, 1e-2f);

    // Nothing positive to set: the mass stays.
    EXPECT_FALSE(mass->SetMassFromDensity(0.0f));
    EXPECT_FALSE(mass->SetMassFromDensity(-5.0f));
    EXPECT_NEAR(rb->mass(), 100.0f, 1e-2f);

    GameObject* bare = scene.CreateGameObject("NoColliders");
    auto* bareBody = bare->AddComponent<Rigidbody>();
    bare->AddComponent<WaterObject>();
    EXPECT_FALSE(bare->AddComponent<MassFromVolume>()->SetMassFromDensity(50.0f));
    EXPECT_FLOAT_EQ(bareBody->mass(), 1.0f);

    // Settings changed afterwards take effect when the mesh is generated again.
    wo->targetTriangleCount = 8;
    wo->GenerateSimMesh();
    EXPECT_LE(wo->simMesh().TriangleCount(), 12u);
}

TEST_F(WaterObjectTest, TheWaterIsATriggerOnTheWaveLayerThatOverlapQueriesFind) {
    scene.Tick(0.02f);
    const int wave = Layers::NameToLayer("Wave");
    EXPECT_EQ(water->gameObject()->layer(), wave);
    ASSERT_NE(water->trigger(), nullptr);
    EXPECT_TRUE(water->trigger()->isTrigger);
    auto& world = scene.System<PhysicsWorld>();
    const auto hits =
        world.OverlapSphere({0.0f, -0.1f, 0.0f}, 0.3f, LayerMask::FromLayer(wave), QueryTriggerInteraction::Collide);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]->gameObject(), water->gameObject());
    EXPECT_TRUE(
        world.OverlapSphere({0.0f, 0.5f, 0.0f}, 0.3f, LayerMask::FromLayer(wave), QueryTriggerInteraction::Collide)
            .empty());

    // A ball dropped into it floats rather than resting on the trigger or falling through.
    Rigidbody* ball = MakeBody("Ball", {0.0f, 1.0f, 0.0f}, 0.5f,
                               [](GameObject* g) { g->AddComponent<SphereCollider>()->radius = 0.25f; });
    Steps(200);
    EXPECT_NEAR(ball->worldCenterOfMass().y, 0.0f, 0.01f);
}

TEST_F(WaterObjectTest, TheFinalTorqueCoefficientScalesOnlyTheTurningPush) {
    // Two identical logs released tilted; the one with a small coefficient rights itself slower
    // but floats at the same height.
    const auto log = [](GameObject* g) {
        auto* c = g->AddComponent<CapsuleCollider>();
        c->radius = 0.2f;
        c->height = 1.6f;
        c->direction = 0;
    };
    Rigidbody* full = MakeBody("Full", {-5.0f, 0.0f, 0.0f}, 0.5f, log);
    Rigidbody* weak = MakeBody("Weak", {5.0f, 0.0f, 0.0f}, 0.5f, log);
    weak->GetComponent<WaterObject>()->finalTorqueCoefficient = 0.1f;
    for (Rigidbody* rb : {full, weak}) rb->transform()->SetEulerAngles({0.0f, 0.0f, 30.0f});
    Steps(10);
    EXPECT_GT(std::abs(full->angularVelocity().z), 2.0f * std::abs(weak->angularVelocity().z));
    Steps(300);
    EXPECT_NEAR(full->worldCenterOfMass().y, weak->worldCenterOfMass().y, 0.01f);
    EXPECT_LT(std::abs(full->transform()->right().y), 0.05f);  // lies flat again
}

}  // namespace

namespace {

TEST_F(WaterObjectTest, ColliderAddedAfterTheWaterObjectStillGivesTheMesh) {
    LogCapture log;
    GameObject* go = scene.CreateGameObject("Late");
    auto* wo = go->AddComponent<WaterObject>();
    EXPECT_TRUE(wo->simMesh().Empty());
    EXPECT_FALSE(wo->IsTouchingWater());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);  // said once, however often it is asked
    go->AddComponent<BoxCollider>();
    EXPECT_NEAR(wo->simMesh().Volume(), 1.0f, 1e-4f);
    EXPECT_TRUE(wo->IsTouchingWater());
}

}  // namespace

namespace {

TEST_F(WaterObjectTest, WavesMoveTheSurfaceAndBodiesRideThem) {
    EXPECT_FLOAT_EQ(water->HeightAt(3.0f, -2.0f), 0.0f);  // calm by default
    water->waveAmplitude = 0.1f;
    water->waveLength = 4.0f;
    water->waveDirection = {1.0f, 1.0f};
    for (float x : {-1.3f, 0.0f, 0.7f, 2.2f}) {
        glm::vec2 slope;
        const float h = water->PlaneAt(x, 0.5f, slope);
        EXPECT_NEAR(h, water->HeightAt(x, 0.5f), 1e-6f);
        EXPECT_LE(std::abs(h), 0.1f + 1e-6f);
        const float e = 1e-3f;
        EXPECT_NEAR(slope.x, (water->HeightAt(x + e, 0.5f) - water->HeightAt(x - e, 0.5f)) / (2 * e), 2e-3f);
        EXPECT_NEAR(slope.y, (water->HeightAt(x, 0.5f + e) - water->HeightAt(x, 0.5f - e)) / (2 * e), 2e-3f);
    }
    // A small ball rises and falls with the water under it.
    Rigidbody* ball = MakeBody("Ball", {0.0f, 0.0f, 0.0f}, 0.5f,
                               [](GameObject* g) { g->AddComponent<SphereCollider>()->radius = 0.1f; });
    float lowest = 1.0f, highest = -1.0f;
    for (int i = 0; i < 300; ++i) {
        Steps(1);
        if (i < 100) continue;
        const float rel = ball->worldCenterOfMass().y;
        lowest = std::min(lowest, rel);
        highest = std::max(highest, rel);
    }
    EXPECT_GT(highest - lowest, 0.1f);
}

}  // namespace
