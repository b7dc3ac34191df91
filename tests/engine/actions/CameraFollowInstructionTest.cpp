/*
 * Runs the camera-follow instruction against a scene with a tagged main camera, first without a
 * player, then with one, then to stop following. The instruction finishes within the call and
 * leaves a CameraFollow component on the camera, which does the moving in later frames. A second
 * run reuses that component instead of adding another.
 */
#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/actions/InstructionCameraFollow.h"
#include "engine/core/Scene.h"
#include "engine/framework/ComponentCache.h"
#include "engine/framework/PlayerShortcut.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraFollow.h"

using namespace Engine;

namespace {

class CameraFollowInstructionTest : public ::testing::Test {
protected:
    void SetUp() override {
        camObject = scene.CreateGameObject("Main Camera");
        camObject->SetTag("MainCamera");
        camObject->AddComponent<Camera>();
        actions = scene.CreateGameObject("Actions")->AddComponent<Actions>();
    }
    // The player is held outside the scene, so it is cleared here to keep it from reaching the
    // next test.
    void TearDown() override { PlayerShortcut::Set(nullptr); }
    void Run() {
        Task<> run = actions->Run();
        ASSERT_TRUE(run.IsCompleted());
    }

    Scene scene;
    GameObject* camObject = nullptr;
    Actions* actions = nullptr;
};

}  // namespace

TEST_F(CameraFollowInstructionTest, FollowsThePlayerSetAfterTheSceneWasMadeThenLetsGo) {
    auto& follow = actions->Add<InstructionCameraFollow>();
    follow.offset = {-4.0f, 2.0f, -6.0f};
    // Without smoothing, one frame is enough to reach the followed position.
    follow.smoothTime = 0.0f;
    EXPECT_EQ(follow.Title(), "Camera main camera follows the player");

    // Nobody to follow yet: the camera stays where it is.
    Run();
    ASSERT_TRUE(camObject->GetComponent<CameraFollow>());
    scene.RunFrames(2);
    EXPECT_EQ(camObject->transform()->position(), glm::vec3(0.0f));

    GameObject* car = scene.CreateGameObject("Car");
    car->transform()->SetPosition({10.0f, 1.0f, 0.0f});
    PlayerShortcut::Set(car);
    Run();
    scene.RunFrames(1);
    // The car at (10, 1, 0) plus the offset (-4, 2, -6).
    EXPECT_NEAR(glm::distance(camObject->transform()->position(), glm::vec3(6.0f, 3.0f, -6.0f)), 0.0f, 1e-4f);
    EXPECT_EQ(camObject->GetComponents<CameraFollow>().size(), 1u);

    follow.follow = false;
    EXPECT_EQ(follow.Title(), "Camera main camera stops following");
    Run();
    car->transform()->SetPosition({20.0f, 1.0f, 0.0f});
    scene.RunFrames(2);
    // Had the camera still been following, x would now be 20 - 4 = 16.
    EXPECT_NEAR(camObject->transform()->position().x, 6.0f, 1e-4f);
}
