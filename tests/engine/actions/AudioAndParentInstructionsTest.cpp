/*
 * Runs a list that detaches a child object and then plays a sound, with a null audio backend
 * recording the requests. It checks that the child keeps its world position, that the sound is
 * requested once on the effects channel with the target as its source, and that the same list
 * still completes when audio is shut down.
 */
#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/actions/InstructionAudioPlay.h"
#include "engine/actions/InstructionTransformSetParent.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioManager.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

using namespace Engine;

namespace {

TEST(AudioAndParentInstructionsTest, ABlastStepsOutOfItsBombKeepingItsPlaceAndItsSoundPlaysFromTheBomb) {
    auto backend = std::make_unique<NullAudioBackend>();
    // AudioManager takes ownership in Start, so this pointer is for reading requests and must not
    // be used after Shutdown.
    NullAudioBackend* audio = backend.get();
    AudioManager::Start(std::move(backend));
    Scene scene;
    GameObject* bomb = scene.CreateGameObject("Bomb");
    bomb->transform()->SetPosition({2.0f, 1.0f, 0.0f});
    GameObject* blast = scene.CreateGameObject("Blast", bomb->transform());
    blast->transform()->SetLocalPosition({0.0f, 0.5f, 0.0f});
    auto* actions = bomb->AddComponent<Actions>();
    // No new parent is set, so the step moves the object to the top of the scene.
    auto& step = actions->Add<InstructionTransformSetParent>();
    step.gameObject = PropertyGetGameObject::Fixed(blast);
    auto& sound = actions->Add<InstructionAudioPlay>();
    sound.clip = AudioClip::FromSamples("boom", 22050, 1, std::vector<int16_t>(2205, 1000));
    sound.source = PropertyGetGameObject::Target();
    sound.volume = 0.8f;

    EXPECT_TRUE(actions->Run(bomb).IsCompleted());
    EXPECT_EQ(blast->transform()->parent(), nullptr);
    // The parent at (2, 1, 0) plus the local offset (0, 0.5, 0) gives the world position that must
    // survive the detaching.
    EXPECT_EQ(blast->transform()->position(), glm::vec3(2.0f, 1.5f, 0.0f));
    const auto played = audio->RequestsOf(AudioRequest::Kind::Play, "boom");
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].channel, AudioChannelKind::SoundEffects);
    EXPECT_EQ(played[0].config.source.Get(), bomb);
    EXPECT_FLOAT_EQ(played[0].config.volume, 0.8f);

    // Without a sound, or without the audio manager, nothing plays and nothing fails.
    AudioManager::Shutdown();  // the backend goes with it
    EXPECT_TRUE(actions->Run(bomb).IsCompleted());
}

}  // namespace
