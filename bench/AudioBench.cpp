#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/audio/AudioManager.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/Scene.h"

using namespace Engine;

namespace {

std::shared_ptr<AudioClip> Tone(float seconds) {
    return AudioClip::FromSamples("tone", 44100, 1, std::vector<int16_t>(static_cast<size_t>(seconds * 44100), 1000));
}

}  // namespace

// One frame of the audio manager with N placed voices whose sources move: fades, source
// tracking, placement and gain updates (silent device).
static void BM_AudioFrame(benchmark::State& state) {
    Scene scene;
    AudioManager& audio = AudioManager::Start(std::make_unique<NullAudioBackend>());
    GameObject* listener = scene.CreateGameObject("listener");
    audio.SetListener(listener);
    auto clip = Tone(1.0f);
    std::vector<GameObject*> sources;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* go = scene.CreateGameObject("source");
        AudioConfig config;
        config.loop = true;
        config.spatialBlend = 1.0f;
        config.fadeIn = 1000.0f;  // keeps every voice ramping
        config.source = go;
        audio.SoundEffects().Play(clip, config);
        sources.push_back(go);
    }
    float x = 0.0f;
    for (auto _ : state) {
        x += 0.01f;
        for (GameObject* go : sources) go->transform()->SetPosition({x, 0.0f, 2.0f});
        audio.Update(1.0f / 60.0f, 1.0f / 60.0f);
    }
    AudioManager::Shutdown();
}
BENCHMARK(BM_AudioFrame)->Arg(8)->Arg(64);

// Starting and stopping one sound effect through the manager (silent device).
static void BM_AudioPlayStop(benchmark::State& state) {
    AudioManager& audio = AudioManager::Start(std::make_unique<NullAudioBackend>());
    auto* device = static_cast<NullAudioBackend*>(&audio.backend());
    auto clip = Tone(0.5f);
    int n = 0;
    for (auto _ : state) {
        AudioHandle h = audio.SoundEffects().Play(clip);
        audio.SoundEffects().Stop(h);
        if (++n % 1024 == 0) device->ClearRequests();
    }
    AudioManager::Shutdown();
}
BENCHMARK(BM_AudioPlayStop);

// The first play of a clip at a new pitch on SDL2_mixer: resampling a one-second clip into a
// device-format copy. Later plays at that pitch step reuse the copy (BM_SdlCachedPlay).
static void BM_SdlPitchedCopy(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SdlAudioBackend device;
    AudioVoiceStart start;
    start.pitch = 1.3f;
    uint64_t voice = 0;
    for (auto _ : state) {
        state.PauseTiming();
        start.clip = Tone(1.0f);
        state.ResumeTiming();
        start.voice = ++voice;
        device.Play(start);
        device.Stop(voice);
    }
}
BENCHMARK(BM_SdlPitchedCopy)->Unit(benchmark::kMicrosecond);

static void BM_SdlCachedPlay(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SdlAudioBackend device;
    AudioVoiceStart start;
    start.clip = Tone(1.0f);
    start.pitch = 1.3f;
    uint64_t voice = 0;
    for (auto _ : state) {
        start.voice = ++voice;
        device.Play(start);
        device.Stop(voice);
    }
}
BENCHMARK(BM_SdlCachedPlay);
