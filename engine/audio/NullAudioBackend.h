#pragma once
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace Engine {

// A silent device for headless runs and tests. It keeps every request the manager received
// and plays voices in time: a voice that does not loop ends once its clip's length (at its
// pitch) of real time has passed. A long headless run keeps only the latest requests.
class NullAudioBackend final : public AudioBackend {
public:
    struct VoiceState {
        std::string clip;
        AudioChannelKind channel = AudioChannelKind::SoundEffects;
        float pitch = 1.0f;
        bool loop = false;
        float gain = 0.0f;
        float pan = 0.0f;
        float played = 0.0f;  // seconds of real time
        float duration = 0.0f;
    };

    std::string_view Name() const override { return "null"; }
    void Record(const AudioRequest& request) override;
    bool Play(const AudioVoiceStart& start) override;
    void SetGain(uint64_t voice, float gain, float pan) override;
    void Stop(uint64_t voice) override { _voices.erase(voice); }
    bool IsPlaying(uint64_t voice) const override { return _voices.contains(voice); }
    void Advance(float realSeconds) override;
    void SetPaused(bool paused) override { _paused = paused; }
    bool paused() const { return _paused; }

    const std::vector<AudioRequest>& requests() const { return _requests; }
    // Requests of one kind, optionally only those naming `clip`.
    std::vector<AudioRequest> RequestsOf(AudioRequest::Kind kind, std::string_view clip = {}) const;
    void ClearRequests() { _requests.clear(); }

    // The sounding voice, or nothing once it ended.
    std::optional<VoiceState> Voice(uint64_t voice) const;
    size_t playingCount() const { return _voices.size(); }
    // Sounding voices of a clip.
    size_t PlayingCount(std::string_view clip) const;

    static constexpr size_t KeptRequests = 1 << 16;

private:
    std::vector<AudioRequest> _requests;
    std::unordered_map<uint64_t, VoiceState> _voices;
    bool _paused = false;
};

}  // namespace Engine
