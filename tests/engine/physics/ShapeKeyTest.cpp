#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace Engine;

// A mesh collider's shape key carries a version; the colliders checked after it must not be
// taken for changed and rebuilt at every step.
TEST(ShapeKeyTest, ShapesAreBuiltOnceWhateverKindsOfColliderCameBefore) {
    Scene scene;
    GameObject* drum = scene.CreateGameObject("Drum");
    const std::vector<glm::vec3> corners = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    drum->AddComponent<MeshCollider>()->SetMesh(corners);
    drum->AddComponent<Rigidbody>();
    GameObject* ball = scene.CreateGameObject("Ball");
    ball->transform()->SetPosition({5, 0, 0});
    auto* sphere = ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>();
    scene.Tick(0.02f);
    const auto* built = sphere->bulletShape();
    ASSERT_NE(built, nullptr);
    for (int i = 0; i < 5; ++i) scene.Tick(0.02f);
    EXPECT_EQ(sphere->bulletShape(), built);
}
