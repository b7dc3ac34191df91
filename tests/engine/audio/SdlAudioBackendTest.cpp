/*
 * Runs the real SDL mixer backend, by default on SDL's dummy driver, and checks how it shares
 * pitched copies of clips, how it hands out channels and what sound it finally produces. A test
 * that cannot open a device is skipped rather than failed. The output test taps the mixed stream
 * on the audio thread and measures frequency and peaks in it. The last test covers the choice of
 * the silent device in headless runs.
 */
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>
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
    // Has to come before the backend is built, because SDL reads the variable when it opens audio.
    // The final 0 keeps a value that is already set.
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

    // Preparing makes the copy for pitch 1 ahead of time, so the first Play below finds it and the
    // count stays at 1.
    device->Prepare(clip, 1.0f);
    EXPECT_EQ(device->cachedCopies(), 1u);
    start.voice = 1;
    ASSERT_TRUE(device->Play(start));
    EXPECT_EQ(device->cachedCopies(), 1u);
    start.voice = 2;
    start.pitch = 1.5f;
    ASSERT_TRUE(device->Play(start));
    start.voice = 3;
    // With 48 steps to the octave, 1.5 lies 28.08 steps up and 1.501 lies 28.12. Both round to 28
    // and share a copy, so three voices need two copies.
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
    // The start request still held the first clip after clip.reset(), so this assignment drops the
    // test's last reference to it. With its voices stopped, both its copies can go, which leaves
    // the one made for the new clip.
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
    // The clip lasts a tenth of a second, so without looping early voices could end before the
    // checks.
    start.loop = true;
    // A hundred voices go far beyond SDL_mixer's default of 8 channels. Voice 1 must still play at
    // the end, so later voices may not take over its channel.
    for (uint64_t v = 1; v <= 100; ++v) {
        start.voice = v;
        ASSERT_TRUE(device->Play(start)) << v;
    }
    EXPECT_TRUE(device->IsPlaying(1));
    EXPECT_TRUE(device->IsPlaying(100));
}

// What the mixer sends to the device, taken from its audio thread.
struct OutputTap {
    // Static so that it fits SDL_mixer's C callback, which passes the tap back as its first
    // argument. The length is in bytes, hence the division by 2 for 16-bit samples.
    static void Take(void* self, Uint8* stream, int bytes) {
        auto* tap = static_cast<OutputTap*>(self);
        std::lock_guard lock(tap->mutex);
        auto* s = reinterpret_cast<int16_t*>(stream);
        tap->samples.insert(tap->samples.end(), s, s + bytes / 2);
    }
    std::mutex mutex;
    std::vector<int16_t> samples;  // interleaved left, right
};

TEST(SdlAudioBackend, PitchGainAndPanReachTheOutput) {
    std::unique_ptr<SdlAudioBackend> device;
    try {
        device = OpenDevice();
    } catch (const std::runtime_error& e) {
        GTEST_SKIP() << e.what();
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    // The tap reads the stream as pairs of 16-bit samples, so any other output format would make
    // the measurements meaningless.
    if (format != AUDIO_S16SYS || channels != 2) GTEST_SKIP() << "the device is not 16-bit stereo";

    std::vector<int16_t> tone(44100);
    // At 441 Hz a cycle takes exactly 100 samples, so the clip holds whole cycles and loops
    // without a jump that could add false sign changes.
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<int16_t>(10000 * std::sin(2 * M_PI * 441 * i / 44100.0));
    AudioVoiceStart start;
    start.clip = AudioClip::FromSamples("tone", 44100, 1, tone);
    start.voice = 1;
    start.pitch = 2.0f;
    start.loop = true;
    start.gain = 0.5f;
    start.pan = 1.0f;  // right only

    OutputTap tap;
    // Installed before Play so that the start of the tone is not missed. SDL keeps the pointer, so
    // the tap must live until the hook is removed.
    Mix_SetPostMix(&OutputTap::Take, &tap);
    ASSERT_TRUE(device->Play(start));
    // A quarter second of output; the deadline only guards against a device that never runs.
    const size_t wanted = static_cast<size_t>(rate) / 2;
    // Subtracting unsigned tick counts gives the right elapsed time even if the counter wraps.
    for (Uint32 begun = SDL_GetTicks(); SDL_GetTicks() - begun < 10000;) {
        {
            // The inner block releases the lock before the delay, or the audio thread could not
            // add samples while this loop sleeps.
            std::lock_guard lock(tap.mutex);
            if (tap.samples.size() >= wanted) break;
        }
        SDL_Delay(5);
    }
    Mix_SetPostMix(nullptr, nullptr);
    std::lock_guard lock(tap.mutex);
    ASSERT_GE(tap.samples.size(), wanted);

    // Blocks mixed before the voice started are silent: time the tone between its first and
    // last change of sign.
    int crossings = 0, leftPeak = 0, rightPeak = 0, lastSign = 0;
    size_t firstCrossing = 0, lastCrossing = 0;
    const size_t frames = tap.samples.size() / 2;
    for (size_t f = 0; f < frames; ++f) {
        const int left = tap.samples[2 * f], right = tap.samples[2 * f + 1];
        leftPeak = std::max(leftPeak, std::abs(left));
        rightPeak = std::max(rightPeak, std::abs(right));
        const int sign = (right > 0) - (right < 0);
        // Zero samples are skipped without touching lastSign, so silence counts for nothing and a
        // wave that passes exactly through zero still gives one crossing.
        if (sign == 0) continue;
        if (lastSign != 0 && sign != lastSign) {
            if (crossings++ == 0) firstCrossing = f;
            lastCrossing = f;
        }
        lastSign = sign;
    }
    // Also ensures that the two crossings lie apart, so the division below is not by zero.
    ASSERT_GT(crossings, 100);
    // Crossings are half a cycle apart, so n of them span (n - 1) / 2 cycles. For instance, 441
    // crossings over about 0.2494 s are 220 cycles, or 882 Hz, twice the clip's 441.
    const double hertz = (crossings - 1) / 2.0 / (static_cast<double>(lastCrossing - firstCrossing) / rate);
    EXPECT_NEAR(hertz, 882.0, 15.0);  // an octave up
    // The tone's peak of 10000 at gain 0.5 gives 5000 on the right; full right pan leaves the left
    // almost silent.
    EXPECT_NEAR(rightPeak, 5000, 300);
    EXPECT_LT(leftPeak, 100);
}

TEST(SdlAudioBackend, PitchStepsAreFine) {
    for (float pitch : {0.5f, 0.9f, 1.0f, 1.07f, 2.0f}) {
        const float played = SdlAudioBackend::StepPitch(SdlAudioBackend::PitchStep(pitch));
        // Rounding to the nearest step is off by at most 2^(1/96), about 1.00725, which just fits
        // the tolerance.
        EXPECT_NEAR(played / pitch, 1.0f, 0.0075f) << pitch;  // within half a 48th of an octave
    }
    EXPECT_EQ(SdlAudioBackend::PitchStep(1.0f), 0);
}

TEST(AudioManagerStart, HeadlessRunsUseTheSilentDevice) {
    // Must be set before Start, which picks the device when it creates the manager. The second
    // Start returns the same manager.
    Application::SetHeadless(true);
    AudioManager& manager = AudioManager::Start();
    EXPECT_EQ(manager.backend().Name(), "null");
    EXPECT_EQ(&AudioManager::Start(), &manager);  // one per run
}

}  // namespace
