/*
 * Checks the volume settings that lie on top of a voice's own volume: one for sound effects, one
 * for ambient and a master over both. A setter limits the value, stores it, notifies its listeners
 * and changes the gain of voices that are already playing, with no frame needed in between. The
 * tests read the outcome from the manager, from the handlers and from the device.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestSupport.h"

using namespace Engine;
using Engine::Testing::AudioFixture;

namespace {

using AudioVolumeTest = AudioFixture;

TEST_F(AudioVolumeTest, ChangesNotifyAndApplyToPlayingVoices) {
    auto click = Clip("click", 10.0f);
    auto engine = Clip("engine", 1.0f);
    AudioConfig half;
    half.volume = 0.5f;
    AudioHandle effect = manager.SoundEffects().Play(click, half);
    AudioHandle ambient = manager.Ambient().Play(engine);

    std::vector<float> heard;
    manager.OnSoundEffectsVolumeChanged += [&](float v) { heard.push_back(v); };
    manager.SetSoundEffectsVolume(0.4f);
    EXPECT_EQ(heard, std::vector<float>{0.4f});
    // Gain is the product of the voice, channel and master volumes: 0.5 * 0.4 = 0.2 here, and 0.1
    // once the master is halved. The ambient voice ignores the sound effects setting.
    EXPECT_FLOAT_EQ(GainOf(effect), 0.2f);
    EXPECT_FLOAT_EQ(GainOf(ambient), 1.0f);

    manager.SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(GainOf(effect), 0.1f);
    EXPECT_FLOAT_EQ(GainOf(ambient), 0.5f);

    // New voices start at the current settings.
    EXPECT_FLOAT_EQ(GainOf(manager.SoundEffects().Play(click)), 0.2f);

    auto volumes = device->RequestsOf(AudioRequest::Kind::Volume);
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_EQ(volumes[0].volume, AudioVolume::SoundEffects);
    EXPECT_FLOAT_EQ(volumes[0].value, 0.4f);
    EXPECT_EQ(volumes[1].volume, AudioVolume::Master);
}

TEST_F(AudioVolumeTest, ValuesAreClampedRepeatsAreQuietAndNonNumbersIgnored) {
    int notified = 0;
    manager.OnAmbientVolumeChanged += [&](float) { ++notified; };
    struct Case {
        float value;
        float expected;
        int notifiedAfter;
    };
    // The rows build on each other, since the count is a running total. Repeating 0.3 changes
    // nothing and stays quiet, while 1.7 and -2 are clamped to 1 and 0 and do notify. Infinity is
    // ignored like NaN rather than clamped to 1, so the stored 0 remains.
    const Case cases[] = {
        {0.3f, 0.3f, 1}, {0.3f, 0.3f, 1}, {1.7f, 1.0f, 2}, {-2.0f, 0.0f, 3}, {NAN, 0.0f, 3}, {INFINITY, 0.0f, 3},
    };
    LogCapture log;
    for (const Case& c : cases) {
        manager.SetAmbientVolume(c.value);
        EXPECT_FLOAT_EQ(manager.ambientVolume(), c.expected) << c.value;
        EXPECT_EQ(notified, c.notifiedAfter) << c.value;
    }
    // The two warnings belong to NaN and infinity; clamping an ordinary number does not warn.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
}

TEST_F(AudioVolumeTest, AmbientCoupledToSoundEffectsFollowsEveryChange) {
    auto engine = Clip("engine", 1.0f);
    AudioHandle loop = manager.Ambient().Play(engine);
    // The handler reads the setting back instead of using its argument, so the new value must be
    // stored before listeners are told. It also sets another volume from inside a notification,
    // which has to work.
    manager.OnSoundEffectsVolumeChanged += [this](float) { manager.SetAmbientVolume(manager.soundEffectsVolume()); };
    for (float v : {0.25f, 0.0f, 0.9f}) {
        manager.SetSoundEffectsVolume(v);
        EXPECT_FLOAT_EQ(manager.ambientVolume(), v);
        EXPECT_FLOAT_EQ(GainOf(loop), v);
    }
}

}  // namespace
