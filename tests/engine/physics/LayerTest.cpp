/*
 * Tests the matrix that says which pairs of layers ignore each other, both as plain data and
 * through its effect on falling bodies. The matrix is reached through static Physics calls but
 * belongs to the current engine context, and creating a world brings in the pairs from the project
 * settings. The simulation cases therefore build their scene first and change the matrix
 * afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "PhysicsTestScene.h"
#include "engine/assets/ProjectSettings.h"
#include "tests/support/FreshEngineContext.h"
#include "tests/support/TempDir.h"

using namespace Engine;
using Engine::Testing::PhysicsTestScene;

namespace {
constexpr int Ground = 8;
constexpr int Ghost = 9;
}  // namespace

TEST(LayerTest, MatrixIsSymmetricAndResettable) {
    // Set as (8, 9) and read back as (9, 8), then cleared the other way round: the order of the
    // two layers must not matter.
    Physics::IgnoreLayerCollision(Ground, Ghost);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(Ghost, Ground));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(Ground, Ground));
    Physics::IgnoreLayerCollision(Ghost, Ground, false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(Ground, Ghost));
    // There are 32 layers, 0 to 31, so 32 is the first index refused.
    EXPECT_THROW(Physics::IgnoreLayerCollision(32, 0), std::out_of_range);
    Physics::IgnoreLayerCollision(Ground, 0);
    Physics::ResetLayerCollisions();
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, Ground));
}

// The matrix belongs to the run: a fresh context starts with every pair colliding, its changes
// stay in it and get a version no other context's matrix has.
TEST(LayerTest, EachContextHasItsOwnMatrix) {
    Physics::IgnoreLayerCollision(Ground, Ghost);
    const uint64_t changed = Physics::matrixVersion();
    {
        // Becomes the current context for this block. Leaving the block brings the outer one back,
        // with its matrix and version unchanged.
        TestSupport::FreshEngineContext other;
        EXPECT_FALSE(Physics::GetIgnoreLayerCollision(Ground, Ghost));
        Physics::IgnoreLayerCollision(Ground, 0);
        EXPECT_NE(Physics::matrixVersion(), changed);
    }
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(Ground, Ghost));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(Ground, 0));
    EXPECT_EQ(Physics::matrixVersion(), changed);
}

TEST(LayerTest, IgnoredLayersPassThroughEachOther) {
    PhysicsTestScene t;
    Physics::IgnoreLayerCollision(Ground, Ghost);
    // The floor reaches from y = -1 to 0. A unit box resting on it has its centre at 0.5, and a
    // centre below -1 means it went through.
    t.StaticBox({0, -0.5f, 0}, {10, 1, 10})->SetLayer(Ground);
    Rigidbody* ghost = t.DynamicBox({0, 1, 0});
    ghost->gameObject()->SetLayer(Ghost);
    Rigidbody* solid = t.DynamicBox({3, 1, 0});
    t.Step(60);
    EXPECT_LT(ghost->transform()->position().y, -1.0f);
    EXPECT_NEAR(solid->transform()->position().y, 0.5f, 0.02f);
}

TEST(LayerTest, ChangesAtRunTimeTakeEffectForPairsAlreadyTouching) {
    PhysicsTestScene t;
    t.StaticBox({0, -0.5f, 0}, {10, 1, 10})->SetLayer(Ground);
    Rigidbody* a = t.DynamicBox({0, 0.5f, 0});
    Rigidbody* b = t.DynamicBox({3, 0.5f, 0});
    t.Step(30);
    ASSERT_NEAR(a->transform()->position().y, 0.5f, 0.02f);

    a->gameObject()->SetLayer(Ghost);  // the object moves to an ignored layer
    Physics::IgnoreLayerCollision(Ground, Ghost);
    // Objects are on layer 0 unless told otherwise, so this pair covers b, whose own layer never
    // changes.
    Physics::IgnoreLayerCollision(Ground, 0);  // and the matrix changes under a resting body
    t.Step(40);
    EXPECT_LT(a->transform()->position().y, -1.0f);
    EXPECT_LT(b->transform()->position().y, -1.0f);
}

TEST(LayerTest, ANewWorldTakesTheProjectSettingsIgnoredPairs) {
    namespace fs = std::filesystem;
    const TestSupport::TempDir root("project-settings");
    // The temporary stream closes at the end of the statement, so the file is complete before Load
    // reads it.
    std::ofstream(root / "project.json") << R"({"layers": {"8": "Ground", "10": "Wave", "11": "Car"},
                                               "ignoredCollisions": [["Wave", "Car"]]})";
    // Must come before the world is created, as that is when the pairs are taken over.
    ProjectSettings::Load("project.json", root);
    {
        Scene scene;
        scene.System<PhysicsWorld>();
        EXPECT_TRUE(Physics::GetIgnoreLayerCollision(10, 11));
        EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 11));
    }
    // The settings outlive the scene, so they are cleared here to keep the Wave and Car pair out
    // of later tests.
    ProjectSettings::Reset();
}
