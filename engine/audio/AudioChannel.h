#pragma once
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/async/Task.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioConfig.h"
#include "engine/audio/AudioHandle.h"

namespace Engine {

class AudioManager;

// One group of voices with its own volume setting. The sound-effect channel plays any number
// of voices at once; the ambient channel loops its clips and keeps one voice per clip: playing
// a clip that already plays there moves that voice to the new settings (volume over `fadeIn`;
// its pitch stays) instead of starting it twice. A voice that is fading out is not reused; the
// clip starts anew.
//
// Stops fade the named voices out over `fadeOut` seconds of each voice's clock, then halt them;
// the completion runs once every named voice has ended (at once when none plays or `fadeOut`
// is 0). A voice that ends by itself during its fade also completes it. A later stop of the same
// voice replaces the earlier fade; both completions still run.
class AudioChannel {
public:
    AudioChannel(AudioManager& manager, AudioChannelKind kind);
    ~AudioChannel();
    AudioChannel(const AudioChannel&) = delete;
    AudioChannel& operator=(const AudioChannel&) = delete;

    AudioChannelKind kind() const { return _kind; }

    // Settings of Play(clip, source): volume 1, pitch 1, no fade, unplaced.
    AudioConfig defaultConfig;

    // Returns an empty handle when nothing plays (no clip, or no free output on the device).
    AudioHandle Play(const std::shared_ptr<AudioClip>& clip, const AudioConfig& config);
    AudioHandle Play(const std::shared_ptr<AudioClip>& clip, ObjectRef<GameObject> source = nullptr);

    void Stop(AudioHandle voice, float fadeOut = 0.0f, std::function<void()> onStopped = {});
    // Every voice of the clip on this channel.
    void Stop(const std::shared_ptr<AudioClip>& clip, float fadeOut = 0.0f, std::function<void()> onStopped = {});
    // Every voice of the clip that belongs to `source`.
    void Stop(const std::shared_ptr<AudioClip>& clip, const GameObject* source, float fadeOut = 0.0f,
              std::function<void()> onStopped = {});
    // Every voice that belongs to `source`.
    void StopSource(const GameObject* source, float fadeOut = 0.0f, std::function<void()> onStopped = {});
    void StopAll(float fadeOut = 0.0f, std::function<void()> onStopped = {});

    // The same stops, awaitable: the task completes when the completion above would run.
    Task<> StopAsync(AudioHandle voice, float fadeOut = 0.0f);
    Task<> StopAsync(const std::shared_ptr<AudioClip>& clip, float fadeOut = 0.0f);

    bool IsPlaying(AudioHandle voice) const;
    bool IsPlaying(const std::shared_ptr<AudioClip>& clip) const;
    size_t voiceCount() const { return _voices.size(); }
    // The voice's own volume now, fades included (before the volume settings); 0 once ended.
    float LevelOf(AudioHandle voice) const;

private:
    friend class AudioManager;
    struct Voice {
        uint64_t id = 0;
        std::shared_ptr<AudioClip> clip;
        AudioConfig config;
        uint64_t sourceId = 0;
        glm::vec3 position{0.0f};
        float pitch = 1.0f;
        // A linear ramp of the voice's level.
        float from = 0.0f, to = 0.0f, duration = 0.0f, elapsed = 0.0f;
        bool stopping = false;
        float sentGain = -1.0f, sentPan = 0.0f;
        std::vector<std::function<void()>> onStopped;

        float Level() const;
        bool RampDone() const { return elapsed + 1e-6f >= duration; }
    };

    void StopWhere(const std::function<bool(const Voice&)>& match, float fadeOut, std::function<void()> onStopped,
                   AudioRequest request);
    // Called once per frame by the manager with the frame's scaled and unscaled time.
    void Update(float dt, float unscaledDt);
    // Sends every voice's gain again (volume settings or listener changed).
    void Refresh();
    // The voice's gain (level, volume settings, distance) and pan for the listener now.
    void Mix(const Voice& v, float& gain, float& pan) const;
    // Tells the device when gain or pan changed.
    void SendGain(Voice& v);
    void Track(Voice& v);
    // Removes the voices with these ids (halting them on the device when asked), then runs
    // their completions.
    void End(const std::vector<uint64_t>& ids, bool halt);
    Voice* Find(uint64_t id);
    const Voice* Find(uint64_t id) const;

    AudioManager& _manager;
    AudioChannelKind _kind;
    std::vector<Voice> _voices;
};

}  // namespace Engine
