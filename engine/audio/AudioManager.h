#pragma once
#include <functional>
#include <memory>

#include <glm/glm.hpp>

#include "engine/async/Task.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioChannel.h"
#include "engine/core/Event.h"
#include "engine/core/ObjectRef.h"

namespace Engine {

// The run's audio: a sound-effect channel, an ambient channel and the volume settings. One per
// run, made by Start and reached through Instance(). Fades and volumes advance once per frame,
// driven by an AudioSystem in the active scene's update stage (the manager adds it itself).
// While the app is paused (in the background) the device holds every voice.
//
//   AudioConfig config;                       // volume 1, pitch 1, no fade, heard everywhere
//   config.source = gameObject();
//   AudioManager::Instance()->SoundEffects().Play(winSound, config);
//   co_await AudioManager::Instance()->Ambient().StopAsync(engineSound, 0.5f);
//
// The app calls Shutdown before it closes SDL; a manager still running at exit is left alone.
class AudioManager {
public:
    // Picks the device: silent when the app runs headless, else SDL2_mixer; when the sound
    // device cannot be opened the run continues silent after a warning in the log.
    // Returns the running manager when there already is one.
    static AudioManager& Start();
    // Replaces any running manager with one on the given device (tests pass a NullAudioBackend).
    static AudioManager& Start(std::unique_ptr<AudioBackend> backend);
    // The running manager, or null before Start and after Shutdown.
    static AudioManager* Instance() { return _instance; }
    // Halts every voice (their stop completions run) and ends the manager.
    static void Shutdown();

    ~AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    AudioChannel& SoundEffects() { return _soundEffects; }
    AudioChannel& Ambient() { return _ambient; }
    AudioBackend& backend() { return *_backend; }

    // Volume settings, 0-1 (values outside are clamped). Setting a new value notifies its event
    // and applies to the playing voices at once; setting the same value again does nothing.
    float masterVolume() const { return _master; }
    float soundEffectsVolume() const { return _soundEffectsVolume; }
    float ambientVolume() const { return _ambientVolume; }
    float Volume(AudioVolume which) const;
    void SetMasterVolume(float value) { SetVolume(AudioVolume::Master, value); }
    void SetSoundEffectsVolume(float value) { SetVolume(AudioVolume::SoundEffects, value); }
    void SetAmbientVolume(float value) { SetVolume(AudioVolume::Ambient, value); }
    void SetVolume(AudioVolume which, float value);

    Event<float> OnMasterVolumeChanged;
    Event<float> OnSoundEffectsVolumeChanged;
    Event<float> OnAmbientVolumeChanged;

    // The object that hears placed sounds (usually the camera's). Without one, placed sounds
    // play unplaced.
    void SetListener(ObjectRef<GameObject> listener);

    // Readies a clip for playing at this pitch, so that its first play does no conversion work
    // (about a millisecond per second of sound on SDL2_mixer).
    void Prepare(const std::shared_ptr<AudioClip>& clip, float pitch = 1.0f) {
        if (clip) _backend->Prepare(clip, pitch);
    }

    // Stops a voice of either channel; see AudioChannel.
    void Stop(AudioHandle voice, float fadeOut = 0.0f, std::function<void()> onStopped = {});
    Task<> StopAsync(AudioHandle voice, float fadeOut = 0.0f);

    // Advances fades and follows sources. The AudioSystem calls it once per frame; tests without a
    // scene may call it themselves.
    void Update(float dt, float unscaledDt);
    // Update with this frame's times, at most once per frame.
    void FrameUpdate();
    // Joins the frame loop of whichever scene runs the next frame.
    void JoinNextScene();

private:
    friend class AudioChannel;
    explicit AudioManager(std::unique_ptr<AudioBackend> backend);
    uint64_t NextVoiceId() { return ++_lastVoiceId; }
    float ChannelGain(AudioChannelKind kind) const;
    bool ListenerPose(glm::vec3& position, glm::vec3& right) const;
    // Makes sure the active scene drives the manager each frame.
    void EnsureFrameDriver();

    // Not owned by a static: at exit, static destruction order would let the device outlive SDL.
    static inline AudioManager* _instance = nullptr;
    std::unique_ptr<AudioBackend> _backend;
    AudioChannel _soundEffects{*this, AudioChannelKind::SoundEffects};
    AudioChannel _ambient{*this, AudioChannelKind::Ambient};
    float _master = 1.0f;
    float _soundEffectsVolume = 1.0f;
    float _ambientVolume = 1.0f;
    ObjectRef<GameObject> _listener;
    uint64_t _lastVoiceId = 0;
    int64_t _lastFrame = -1;
    bool _driverPosted = false;
    Subscription _pauseListener;
};

}  // namespace Engine
