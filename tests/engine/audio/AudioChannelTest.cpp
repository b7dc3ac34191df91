/*
 * Drives sound effects and ambient loops through an audio manager on a null device, and checks
 * both what the channels report and what the device was asked to do. Time advances by running
 * frames of 0.1 s, so a fade or clip length converts to a frame count: 0.5 s is five frames. Stops
 * report back through a callback or an awaited task, and the tests count these completions before
 * and after the frame on which they are due. The scene change test builds its own scenes, because
 * it has to destroy one while the manager keeps running.
 */
#include <gtest/gtest.h>

#include "engine/async/Async.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestSupport.h"

using namespace Engine;
using Engine::Testing::AudioFixture;
using Kind = AudioRequest::Kind;

namespace {

using AudioChannelTest = AudioFixture;

TEST_F(AudioChannelTest, PlayRecordsTheSettingsAndSoundsManyVoicesAtOnce) {
    auto splash = Clip("splash", 1.0f);
    GameObject* board = scene.CreateGameObject("board");
    AudioConfig config;
    config.volume = 0.4f;
    config.updateMode = AudioUpdateMode::Unscaled;
    config.source = board;

    // The full config names its own source; the second call passes just a source and takes the
    // defaults for the rest, which is why the two recorded requests differ below.
    AudioHandle a = manager.SoundEffects().Play(splash, config);
    AudioHandle b = manager.SoundEffects().Play(splash, board);  // the channel's default settings

    auto plays = device->RequestsOf(Kind::Play, "splash");
    // A fatal check, since plays[0] and plays[1] would be read out of range if a request were
    // absent.
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].channel, AudioChannelKind::SoundEffects);
    EXPECT_EQ(plays[0].handle, a);
    EXPECT_FLOAT_EQ(plays[0].config.volume, 0.4f);
    EXPECT_EQ(plays[0].config.updateMode, AudioUpdateMode::Unscaled);
    EXPECT_EQ(plays[0].config.source.Get(), board);
    EXPECT_FLOAT_EQ(plays[1].config.volume, 1.0f);
    EXPECT_FLOAT_EQ(plays[1].config.pitch, 1.0f);
    EXPECT_FLOAT_EQ(plays[1].config.fadeIn, 0.0f);
    EXPECT_FLOAT_EQ(plays[1].config.spatialBlend, 0.0f);
    EXPECT_EQ(plays[1].config.source.Get(), board);

    EXPECT_NE(a, b);
    // Replaying a sound effect adds a voice beside the first, whereas an ambient replay reuses the
    // playing one.
    EXPECT_EQ(device->PlayingCount("splash"), 2u);
    EXPECT_FLOAT_EQ(GainOf(a), 0.4f);
    EXPECT_FLOAT_EQ(GainOf(b), 1.0f);
    EXPECT_FALSE(device->Voice(a.id)->loop);
}

TEST_F(AudioChannelTest, VolumesAboveOneAndRandomPitchesPassThrough) {
    auto knock = Clip("knock", 1.0f);
    AudioConfig loud;
    loud.volume = 1.5f;  // a hard hit is not capped
    EXPECT_FLOAT_EQ(GainOf(manager.SoundEffects().Play(knock, loud)), 1.5f);

    AudioConfig varied;
    varied.pitch = 1.0f;
    varied.pitchVariation = 0.2f;
    // The variation is random, so a single draw would prove little. Twenty draws must all lie
    // within 1.0 plus or minus 0.2.
    for (int i = 0; i < 20; ++i) {
        float pitch = device->Voice(manager.SoundEffects().Play(knock, varied).id)->pitch;
        EXPECT_GE(pitch, 0.8f);
        EXPECT_LE(pitch, 1.2f);
    }
}

TEST_F(AudioChannelTest, SoundEffectsEndByThemselvesAmbientLoopsKeepPlaying) {
    auto tick = Clip("tick", 0.25f);
    auto engine = Clip("engine", 0.25f);
    AudioHandle once = manager.SoundEffects().Play(tick);
    AudioHandle loop = manager.Ambient().Play(engine);
    EXPECT_TRUE(device->Voice(loop.id)->loop);  // ambient loops without being asked

    // Two frames reach 0.2 s of a 0.25 s clip, so it still sounds; the third reaches 0.3 s and the
    // voice is gone.
    Frames(2);
    EXPECT_TRUE(manager.SoundEffects().IsPlaying(once));
    Frames(1);
    EXPECT_FALSE(manager.SoundEffects().IsPlaying(once));
    EXPECT_EQ(manager.SoundEffects().voiceCount(), 0u);

    // Three more seconds is twelve lengths of the ambient clip, so only looping can keep it alive.
    Frames(30);
    EXPECT_TRUE(manager.Ambient().IsPlaying(loop));
    EXPECT_TRUE(device->Voice(loop.id).has_value());
}

TEST_F(AudioChannelTest, FadeOutReachesSilenceAndCompletesAfterTheFadeTime) {
    auto engine = Clip("engine", 1.0f);
    AudioHandle h = manager.Ambient().Play(engine);
    int completed = 0;
    // The stop is given by clip, not by handle, yet it has to fade the voice held in h.
    manager.Ambient().Stop(engine, 0.5f, [&] { ++completed; });

    auto stops = device->RequestsOf(Kind::Stop, "engine");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_FLOAT_EQ(stops[0].fadeOut, 0.5f);

    // A fade from 1.0 over 0.5 s loses 0.2 per 0.1 s frame. The fifth frame would reach 0, and
    // there the voice is removed and the callback runs.
    const float expected[] = {0.8f, 0.6f, 0.4f, 0.2f};
    for (float level : expected) {
        Frames(1);
        EXPECT_NEAR(GainOf(h), level, 1e-5f);
        EXPECT_EQ(completed, 0);
    }
    Frames(1);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(device->Voice(h.id).has_value());
    EXPECT_FALSE(manager.Ambient().IsPlaying(engine));
    // Further frames show that a finished stop is forgotten and its callback does not run again.
    Frames(3);
    EXPECT_EQ(completed, 1);
}

TEST_F(AudioChannelTest, StopsCompleteAtOnceWithoutFadeOrVoiceAndWhenTheVoiceEndsFirst) {
    auto tick = Clip("tick", 0.2f);
    int completed = 0;
    // With no voice to wait for, the callback runs inside the Stop call, before any frame. A
    // caller must therefore be ready for it before Stop returns.
    manager.SoundEffects().Stop(tick, 1.0f, [&] { ++completed; });  // nothing plays
    EXPECT_EQ(completed, 1);

    AudioHandle h = manager.SoundEffects().Play(tick);
    // A fade of zero also finishes within the call, and the device has already dropped the voice
    // when Stop returns.
    manager.SoundEffects().Stop(h, 0.0f, [&] { ++completed; });
    EXPECT_EQ(completed, 2);
    EXPECT_FALSE(device->Voice(h.id).has_value());

    manager.SoundEffects().Play(tick);
    manager.SoundEffects().Stop(tick, 5.0f, [&] { ++completed; });
    // Two frames use up the 0.2 s clip, while the 5 s fade would need fifty. The natural end of
    // the voice has to settle the pending stop, or its caller would wait on a voice that no longer
    // exists.
    Frames(2);  // the clip ends long before its fade would
    EXPECT_EQ(completed, 3);
}

TEST_F(AudioChannelTest, OneCompletionForEveryVoiceItNames) {
    auto tick = Clip("tick", 10.0f);
    GameObject* bombA = scene.CreateGameObject("bombA");
    GameObject* bombB = scene.CreateGameObject("bombB");
    AudioHandle a = manager.SoundEffects().Play(tick, bombA);
    AudioHandle b = manager.SoundEffects().Play(tick, bombB);
    AudioHandle c = manager.SoundEffects().Play(tick, bombB);

    // Clip and source together narrow the stop: voice a belongs to bombA and ends, while b plays
    // the same clip from bombB and goes on.
    manager.SoundEffects().Stop(tick, bombA);
    EXPECT_FALSE(manager.SoundEffects().IsPlaying(a));
    EXPECT_TRUE(manager.SoundEffects().IsPlaying(b));

    int completed = 0;
    // This stop covers voices b and c. Its callback waits for both and runs once, so the count
    // goes from 0 to 1 on the second frame, not to 2.
    manager.SoundEffects().StopSource(bombB, 0.2f, [&] { ++completed; });
    Frames(1);
    EXPECT_EQ(completed, 0);
    Frames(1);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(manager.SoundEffects().IsPlaying(b));
    EXPECT_FALSE(manager.SoundEffects().IsPlaying(c));
}

TEST_F(AudioChannelTest, FadesRunOnTheirOwnClock) {
    // Ten seconds of sound outlast the ten frames run here, so neither voice can end before its
    // fade is checked.
    auto win = Clip("win", 10.0f);
    AudioConfig scaled, unscaled;
    scaled.fadeIn = unscaled.fadeIn = 1.0f;
    unscaled.updateMode = AudioUpdateMode::Unscaled;
    AudioHandle s = manager.SoundEffects().Play(win, scaled);
    AudioHandle u = manager.SoundEffects().Play(win, unscaled);
    EXPECT_FLOAT_EQ(GainOf(s), 0.0f);

    // At scale 0 the five frames add nothing to the scaled fade, but 0.5 s to the unscaled one,
    // which is half of its 1 s fade.
    Time::SetTimeScale(0.0f);  // a paused game
    Frames(5);
    EXPECT_FLOAT_EQ(manager.SoundEffects().LevelOf(s), 0.0f);
    EXPECT_NEAR(manager.SoundEffects().LevelOf(u), 0.5f, 1e-5f);
    // With time running again the scaled fade starts its climb and reaches 0.5, while the unscaled
    // one completes its second half.
    Time::SetTimeScale(1.0f);
    Frames(5);
    EXPECT_NEAR(manager.SoundEffects().LevelOf(s), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(manager.SoundEffects().LevelOf(u), 1.0f);
}

TEST_F(AudioChannelTest, AmbientReplayMovesThePlayingVoiceToTheNewVolume) {
    auto engine = Clip("engine", 1.0f);
    GameObject* car = scene.CreateGameObject("car");
    AudioConfig idle;
    idle.volume = 0.6f;
    idle.fadeIn = 0.3f;
    idle.source = car;
    AudioHandle h = manager.Ambient().Play(engine, idle);
    Frames(3);
    EXPECT_NEAR(GainOf(h), 0.6f, 1e-5f);

    AudioConfig running = idle;
    running.volume = 1.0f;
    running.fadeIn = 0.2f;
    // The same clip from the same source is already playing, so Play returns the existing handle.
    // The new fadeIn becomes the time to glide from the old volume to the new: 0.6 to 1.0 over 0.2
    // s passes 0.8 after one frame.
    EXPECT_EQ(manager.Ambient().Play(engine, running), h);
    EXPECT_EQ(manager.Ambient().voiceCount(), 1u);
    Frames(1);
    EXPECT_NEAR(GainOf(h), 0.8f, 1e-5f);
    Frames(1);
    EXPECT_NEAR(GainOf(h), 1.0f, 1e-5f);

    // A voice already fading out is left to finish; the clip starts again beside it.
    manager.Ambient().Stop(engine, 1.0f);
    AudioHandle again = manager.Ambient().Play(engine, idle);
    EXPECT_NE(again, h);
    EXPECT_EQ(manager.Ambient().voiceCount(), 2u);
}

// The car's motor switch: stop the engine loop, wait for the stop, start it louder.
Task<> SwitchMotor(AudioManager& audio, std::shared_ptr<AudioClip> clip, GameObject* car, float stopFade,
                   bool& resumed) {
    // The clip is held by value, so the coroutine keeps it alive while suspended. The manager and
    // the resumed flag are references and must outlive the task.
    co_await audio.Ambient().StopAsync(clip, stopFade);
    resumed = true;
    AudioConfig config;
    config.volume = 1.0f;
    // This fade-in differs from the default of 0, which lets the test recognise this Play among
    // the recorded requests.
    config.fadeIn = 1.0f;
    config.source = car;
    audio.Ambient().Play(clip, config);
}

TEST_F(AudioChannelTest, AwaitedStopResumesWhenTheStopCompletes) {
    auto engine = Clip("engine", 1.0f);
    GameObject* car = scene.CreateGameObject("car");
    // With a fade of 0 the stop is complete at once, so the coroutine runs to its end before
    // SwitchMotor returns. With 0.3 s it stays suspended through two frames and resumes on the
    // third.
    for (float fade : {0.0f, 0.3f}) {
        SCOPED_TRACE(fade);
        AudioHandle old = manager.Ambient().Play(engine, car);
        bool resumed = false;
        Task<> t = SwitchMotor(manager, engine, car, fade, resumed);
        if (fade > 0) {
            EXPECT_FALSE(resumed);
            Frames(2);
            EXPECT_FALSE(resumed);
            Frames(1);
        }
        EXPECT_TRUE(resumed);
        EXPECT_TRUE(t.IsCompleted());
        EXPECT_FALSE(device->Voice(old.id).has_value());
        ASSERT_EQ(manager.Ambient().voiceCount(), 1u);
        EXPECT_EQ(device->RequestsOf(Kind::Play, "engine").back().config.fadeIn, 1.0f);
        // Clears the restarted loop. Otherwise the next round's Play for the same clip and car
        // would pick up that voice instead of starting a new one.
        manager.Ambient().StopAll();
    }
}

TEST_F(AudioChannelTest, ShutdownHaltsEverythingAndCompletesPendingStops) {
    auto engine = Clip("engine", 1.0f);
    manager.Ambient().Play(engine);
    int completed = 0;
    manager.Ambient().Stop(engine, 10.0f, [&] { ++completed; });
    // The stop still has nearly all of its 10 s fade ahead, yet shutdown completes it, so nobody
    // is left waiting. After this the test touches just the scene and the static Instance().
    AudioManager::Shutdown();
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(AudioManager::Instance(), nullptr);
    Frames(1);  // the scene's audio system copes with no manager
}

TEST_F(AudioChannelTest, PlayingNothingWarnsAndReturnsAnEmptyHandle) {
    LogCapture log;
    EXPECT_FALSE(manager.SoundEffects().Play(nullptr));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "without a clip"));
    // The null clip is turned away before the device is asked for anything.
    EXPECT_TRUE(device->requests().empty());
}

}  // namespace

namespace {

TEST_F(AudioChannelTest, APausedAppHoldsItsSounds) {
    auto win = Clip("win", 0.3f);
    AudioHandle h = manager.SoundEffects().Play(win);
    // One frame plays 0.1 s of the 0.3 s clip. The ten paused frames would have ended it three
    // times over, but do not count, so two more frames finish it.
    Frames(1);
    Application::SetPaused(true);
    EXPECT_TRUE(device->paused());
    Frames(10);
    EXPECT_TRUE(manager.SoundEffects().IsPlaying(h));
    Application::SetPaused(false);
    Frames(2);
    EXPECT_FALSE(manager.SoundEffects().IsPlaying(h));
}

}  // namespace

namespace {

// The manager is started apart from any scene, and its fades have to survive the scene whose
// frames drove them.
TEST(AudioSceneChange, FadesCarryOnInTheNextScene) {
    auto first = std::make_unique<Scene>();
    AudioManager& audio = AudioManager::Start(std::make_unique<NullAudioBackend>());
    auto engine = AudioClip::FromSamples("engine", 1000, 1, std::vector<int16_t>(1000, 1));
    audio.Ambient().Play(engine);
    first->RunFrames(1, 0.1f);
    int completed = 0;
    audio.Ambient().Stop(engine, 0.5f, [&] { ++completed; });
    // Two of the fade's five frames run in the first scene. The new scene must supply the other
    // three: after two the stop is still pending, and the third completes it.
    first->RunFrames(2, 0.1f);
    // The old scene is destroyed before the next one is built, so there is a moment with no scene
    // at all while the fade is pending.
    first.reset();

    Scene next;
    next.RunFrames(2, 0.1f);
    EXPECT_EQ(completed, 0);
    next.RunFrames(1, 0.1f);
    EXPECT_EQ(completed, 1);
}

}  // namespace
