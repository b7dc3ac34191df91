#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioConfig.h"
#include "engine/audio/AudioHandle.h"

namespace Engine {

// What the game asked of the audio manager, as the manager hands it to its backend before acting
// on it. The null backend keeps these so that tests can assert on the game's sound calls.
struct AudioRequest {
    enum class Kind { Play, Stop, Volume };
    Kind kind = Kind::Play;
    AudioChannelKind channel = AudioChannelKind::SoundEffects;
    // The clip played or stopped; empty for stops by source or of everything.
    std::string clip;
    // Play: the settings as given. Stop by source: `source` names it.
    AudioConfig config;
    float fadeOut = 0.0f;
    // Play: the voice started (or retargeted). Stop by handle: the voice named.
    AudioHandle handle;
    AudioVolume volume = AudioVolume::Master;
    float value = 0.0f;
};

// Everything a voice needs to start sounding.
struct AudioVoiceStart {
    uint64_t voice = 0;
    std::shared_ptr<const AudioClip> clip;
    AudioChannelKind channel = AudioChannelKind::SoundEffects;
    float pitch = 1.0f;
    bool loop = false;
    // Final linear gain (all volumes, fades and distance applied) and pan (-1 left, +1 right).
    float gain = 1.0f;
    float pan = 0.0f;
};

// The device side of the audio manager: starts, shapes and stops voices. All calls come from
// the main thread.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::string_view Name() const = 0;
    // The request is about to be carried out.
    virtual void Record(const AudioRequest& request) { (void)request; }
    // False when the voice cannot sound (no free output); it then counts as ended at once.
    virtual bool Play(const AudioVoiceStart& start) = 0;
    virtual void SetGain(uint64_t voice, float gain, float pan) = 0;
    virtual void Stop(uint64_t voice) = 0;
    // False once the voice ended by itself or was stopped.
    virtual bool IsPlaying(uint64_t voice) const = 0;
    // Real time since the last frame; the device plays in unscaled time.
    virtual void Advance(float realSeconds) { (void)realSeconds; }
    // Does now the work a first play of the clip at this pitch would do (a resampled copy).
    virtual void Prepare(const std::shared_ptr<const AudioClip>& clip, float pitch) {
        (void)clip;
        (void)pitch;
    }
    // Holds every voice where it is (the app went to the background) or lets them play on.
    virtual void SetPaused(bool paused) { (void)paused; }
};

}  // namespace Engine
