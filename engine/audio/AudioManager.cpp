/*
 * Owns the sound device and the two channels, and carries settings and time to them. Start picks a
 * device and asks the active scene for an AudioSystem, whose frame calls reach Update through
 * FrameUpdate and move the device first, then the channels. Volume and listener changes make both
 * channels send their gains again. Shutdown stops the voices while Instance() still answers, then
 * deletes the manager.
 */
#include "engine/audio/AudioManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace Engine {

AudioManager::AudioManager(std::unique_ptr<AudioBackend> backend) : _backend(std::move(backend)) {
    // Covers a manager started while the app is already paused; the subscription handles later
    // changes.
    if (Application::isPaused()) _backend->SetPaused(true);
    _pauseListener = Application::pauseChanged.Subscribe([this](bool paused) { _backend->SetPaused(paused); });
}

// Halts voices that a completion started during Shutdown. Completions that run here already see a
// null Instance(), while the device and channels still exist.
AudioManager::~AudioManager() {
    _soundEffects.StopAll(0.0f);
    _ambient.StopAll(0.0f);
}

AudioManager& AudioManager::Start() {
    if (_instance) return *_instance;
    std::unique_ptr<AudioBackend> backend;
    if (!Application::isHeadless()) {
        try {
            backend = std::make_unique<SdlAudioBackend>();
        } catch (const std::exception& e) {
            Log::Warning("audio: no sound device ({}); the game runs without sound", e.what());
        }
    }
    if (!backend) backend = std::make_unique<NullAudioBackend>();
    return Start(std::move(backend));
}

AudioManager& AudioManager::Start(std::unique_ptr<AudioBackend> backend) {
    // The old manager's stop completions run here, before Instance() returns the new one.
    Shutdown();
    if (!backend) backend = std::make_unique<NullAudioBackend>();
    _instance = new AudioManager(std::move(backend));
    _instance->EnsureFrameDriver();
    return *_instance;
}

void AudioManager::Shutdown() {
    // Completions that run while halting may still reach Instance(): keep it readable until then.
    if (!_instance) return;
    _instance->_soundEffects.StopAll(0.0f);
    _instance->_ambient.StopAll(0.0f);
    delete std::exchange(_instance, nullptr);
}

float AudioManager::Volume(AudioVolume which) const {
    switch (which) {
        case AudioVolume::Master:
            return _master;
        case AudioVolume::SoundEffects:
            return _soundEffectsVolume;
        case AudioVolume::Ambient:
            return _ambientVolume;
    }
    return 0.0f;
}

void AudioManager::SetVolume(AudioVolume which, float value) {
    // NaN would pass through the clamp and never equal the stored value, so it is refused here, as
    // are the infinities.
    if (!std::isfinite(value)) {
        Log::Warning("audio: volume setting ignored, {} is not a number between 0 and 1", value);
        return;
    }
    // Clamping comes before the comparison: with the setting at 1, a request for 1.5 becomes 1 and
    // notifies nobody.
    value = std::clamp(value, 0.0f, 1.0f);
    float* slot = which == AudioVolume::Master         ? &_master
                  : which == AudioVolume::SoundEffects ? &_soundEffectsVolume
                                                       : &_ambientVolume;
    if (*slot == value) return;
    *slot = value;

    AudioRequest request;
    request.kind = AudioRequest::Kind::Volume;
    request.volume = which;
    request.value = value;
    _backend->Record(request);

    // Both channels refresh whichever setting changed, since master feeds both. The event comes
    // last, so its handlers run after the new gains were sent.
    _soundEffects.Refresh();
    _ambient.Refresh();
    switch (which) {
        case AudioVolume::Master:
            OnMasterVolumeChanged.Invoke(value);
            break;
        case AudioVolume::SoundEffects:
            OnSoundEffectsVolumeChanged.Invoke(value);
            break;
        case AudioVolume::Ambient:
            OnAmbientVolumeChanged.Invoke(value);
            break;
    }
}

// The settings multiply: master 0.5 and ambient 0.4 give 0.2.
float AudioManager::ChannelGain(AudioChannelKind kind) const {
    return _master * (kind == AudioChannelKind::Ambient ? _ambientVolume : _soundEffectsVolume);
}

void AudioManager::SetListener(ObjectRef<GameObject> listener) {
    _listener = std::move(listener);
    _soundEffects.Refresh();
    _ambient.Refresh();
}

// Leaves both outputs untouched when it returns false.
bool AudioManager::ListenerPose(glm::vec3& position, glm::vec3& right) const {
    GameObject* listener = _listener.Get();
    if (!listener) return false;
    position = listener->transform()->position();
    right = listener->transform()->right();
    return true;
}

void AudioManager::Stop(AudioHandle voice, float fadeOut, std::function<void()> onStopped) {
    // Both channels draw ids from one counter, so a handle can match in only one of them. Whatever
    // ambient does not report as playing, ended handles included, goes to sound effects.
    if (_ambient.IsPlaying(voice))
        _ambient.Stop(voice, fadeOut, std::move(onStopped));
    else
        _soundEffects.Stop(voice, fadeOut, std::move(onStopped));
}

Task<> AudioManager::StopAsync(AudioHandle voice, float fadeOut) {
    return _ambient.IsPlaying(voice) ? _ambient.StopAsync(voice, fadeOut) : _soundEffects.StopAsync(voice, fadeOut);
}

// The channels get both clocks because each voice's update mode chooses one for its fades; the
// device advances on unscaled time.
void AudioManager::Update(float dt, float unscaledDt) {
    _backend->Advance(unscaledDt);
    _soundEffects.Update(dt, unscaledDt);
    _ambient.Update(dt, unscaledDt);
}

void AudioManager::FrameUpdate() {
    // A second call in the same frame would advance the fades twice. _lastFrame starts at -1, so
    // frame 0 is not skipped.
    if (_lastFrame == Time::frameCount()) return;
    _lastFrame = Time::frameCount();
    Update(Time::deltaTime(), Time::unscaledDeltaTime());
}

void AudioManager::EnsureFrameDriver() {
    Scene* scene = Scene::Active();
    if (_driverPosted || !scene || scene->FindSystem<AudioSystem>()) return;
    // Systems must not be added while the scene walks them (a play from a resumed task), so the
    // driver joins at the start of the next frame.
    JoinNextScene();
}

void AudioManager::JoinNextScene() {
    _driverPosted = true;
    // Looks the manager up again instead of capturing this, since it may be deleted or replaced
    // before the callback runs.
    MainThread::Post([] {
        AudioManager* manager = Instance();
        if (!manager) return;
        // Cleared even when no scene is active, so that EnsureFrameDriver can post again later.
        manager->_driverPosted = false;
        if (Scene* active = Scene::Active()) active->System<AudioSystem>();
    });
}

}  // namespace Engine
