#include <cstdlib>
#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/audio/AudioManager.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/Application.h"

using namespace Engine;

namespace {

// SDL's dummy audio driver: real mixer channels, no speaker needed. A driver named in the
// environment wins.
std::unique_ptr<SdlAudioBackend> OpenDevice() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return std::make_unique<SdlAudioBackend>();
}

TEST(SdlAudioBackend, PlaysStopsAndKeepsOneCopyPerPitchStep) {
    std::unique_ptr<SdlAudioBackend> device;
    try {
        device = OpenDevice();
    } catch (const std::runtime_error& e) {
        GTEST_SKIP() << e.what();
    }
    auto clip = AudioClip::FromSamples("tone", 44100, 1, std::vector<int16_t>(44100, 3000));
    AudioVoiceStart start;
    start.clip = clip;
    start.loop = true;

    start.voice = 1;
    ASSERT_TRUE(device->Play(start));
    start.voice = 2;
    start.pitch = 1.5f;
    ASSERT_TRUE(device->Play(start));
    start.voice = 3;
    start.pitch = 1.501f;  // same step as 1.5
    ASSERT_TRUE(device->Play(start));
    EXPECT_EQ(device->cachedCopies(), 2u);
    EXPECT_TRUE(device->IsPlaying(1));
    EXPECT_TRUE(device->IsPlaying(3));

    device->SetGain(2, 0.5f, -0.5f);
    device->Stop(2);
    EXPECT_FALSE(device->IsPlaying(2));
    EXPECT_TRUE(device->IsPlaying(1));

    // Copies outlive the clip only while a channel still plays them.
    device->Stop(1);
    device->Stop(3);
    clip.reset();
    start.clip = AudioClip::FromSamples("other", 22050, 2, std::vector<int16_t>(200, 0));
    start.voice = 4;
    ASSERT_TRUE(device->Play(start));
    EXPECT_EQ(device->cachedCopies(), 1u);
}

TEST(SdlAudioBackend, ManyVoicesGetChannels) {
    std::unique_ptr<SdlAudioBackend> device;
    try {
        device = OpenDevice();
    } catch (const std::runtime_error& e) {
        GTEST_SKIP() << e.what();
    }
    auto clip = AudioClip::FromSamples("tone", 44100, 1, std::vector<int16_t>(4410, 1000));
    AudioVoiceStart start;
    start.clip = clip;
    start.loop = true;
    for (uint64_t v = 1; v <= 100; ++v) {
        start.voice = v;
        ASSERT_TRUE(device->Play(start)) << v;
    }
    EXPECT_TRUE(device->IsPlaying(1));
    EXPECT_TRUE(device->IsPlaying(100));
}

TEST(SdlAudioBackend, PitchStepsAreFine) {
    for (float pitch : {0.5f, 0.9f, 1.0f, 1.07f, 2.0f}) {
        const float played = SdlAudioBackend::StepPitch(SdlAudioBackend::PitchStep(pitch));
        EXPECT_NEAR(played / pitch, 1.0f, 0.0075f) << pitch;  // within half a 48th of an octave
    }
    EXPECT_EQ(SdlAudioBackend::PitchStep(1.0f), 0);
}

TEST(AudioManagerStart, HeadlessRunsUseTheSilentDevice) {
    const bool was = Application::isHeadless;
    Application::isHeadless = true;
    AudioManager::Shutdown();
    AudioManager& manager = AudioManager::Start();
    EXPECT_EQ(manager.backend().Name(), "null");
    EXPECT_EQ(&AudioManager::Start(), &manager);  // one per run
    AudioManager::Shutdown();
    Application::isHeadless = was;
}

}  // namespace
