/*
 * Runs a camera instruction and a particle instruction through an Actions component and checks
 * what they leave behind on the scene's objects. Each test builds its objects in the fixture's
 * scene, adds an instruction, sets its fields and calls Run, whose task shows whether the work is
 * finished. The camera move needs scene time, so its test advances the scene between checks. The
 * particle runs and the zero-length camera move are expected to be complete as soon as Run
 * returns.
 */
#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/actions/InstructionCameraSet.h"
#include "engine/actions/InstructionParticlesPlay.h"
#include "engine/core/Scene.h"
#include "engine/framework/ComponentCache.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"

using namespace Engine;

namespace {

class RenderInstructionsTest : public ::testing::Test {
protected:
    Scene scene;
};

}  // namespace

TEST_F(RenderInstructionsTest, CameraMovesToThePoseAndSwitchesToOrthographicWhenTheMoveEnds) {
    GameObject* camObject = scene.CreateGameObject("Main Camera");
    camObject->SetTag("MainCamera");
    auto* cam = camObject->AddComponent<Camera>();
    cam->fieldOfView = 40.0f;
    GameObject* pose = scene.CreateGameObject("Pose2D");
    pose->transform()->SetPosition({3.0f, 2.0f, -20.0f});
    pose->transform()->SetEulerAngles({0.0f, 0.0f, 0.0f});
    // The camera starts tilted, unlike the pose, so the rotation check at the end passes only if
    // the move turned it.
    camObject->transform()->SetEulerAngles({30.0f, 20.0f, 0.0f});

    auto* actions = scene.CreateGameObject("Actions")->AddComponent<Actions>();
    auto& set = actions->Add<InstructionCameraSet>();
    set.pose = PropertyGetGameObject::Fixed(pose);
    set.orthographic = true;
    set.orthographicSize = 8.0f;
    set.duration = 1.0f;
    set.ease = Ease::Linear;
    EXPECT_EQ(set.Title(), "Camera main camera to Pose2D, orthographic 8 in 1 s");

    Task<> run = actions->Run();
    scene.Advance(0.5f, 0.02f);
    EXPECT_FALSE(run.IsCompleted());
    EXPECT_FALSE(cam->orthographic);
    // Half of the 1 s move with linear easing takes x from 0 halfway to 3, which is 1.5. The
    // tolerance of 0.1 covers one 0.02 s step, which moves x by 0.06.
    EXPECT_NEAR(camObject->transform()->position().x, 1.5f, 0.1f);
    // 0.5 s and 0.6 s add up to 1.1 s, just past the duration of 1 s.
    scene.Advance(0.6f, 0.02f);
    ASSERT_TRUE(run.IsCompleted());
    EXPECT_TRUE(cam->orthographic);
    EXPECT_NEAR(cam->orthographicSize, 8.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(camObject->transform()->position(), glm::vec3(3, 2, -20)), 0.0f, 1e-4f);
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared: 1 means the camera has reached the pose's identity rotation.
    EXPECT_NEAR(glm::abs(glm::dot(camObject->transform()->rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-4f);

    // Back to perspective at once: the switch comes first.
    set.orthographic = false;
    set.fieldOfView = 55.0f;
    set.duration = 0.0f;
    set.pose = PropertyGetGameObject::None();
    set.position = {0.0f, 5.0f, -10.0f};
    Task<> back = actions->Run();
    EXPECT_TRUE(back.IsCompleted());
    EXPECT_FALSE(cam->orthographic);
    EXPECT_EQ(cam->fieldOfView, 55.0f);
    EXPECT_EQ(camObject->transform()->position(), glm::vec3(0.0f, 5.0f, -10.0f));
}

TEST_F(RenderInstructionsTest, ParticlesPlayOnTheNamedObjectAndMissingOnesAreSkipped) {
    GameObject* fx = scene.CreateGameObject("Explosion");
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    // Emission is off before the first run, so the checks below see only what the instruction
    // does.
    ps->Stop();
    auto* actions = scene.CreateGameObject("Actions")->AddComponent<Actions>();
    auto& play = actions->Add<InstructionParticlesPlay>();
    play.particles = PropertyGetGameObject::Target();
    EXPECT_TRUE(actions->Run(nullptr).IsCompleted());  // no target: nothing to play
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(actions->Run(fx).IsCompleted());
    EXPECT_TRUE(ps->isEmitting());
}
