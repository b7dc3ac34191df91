#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace Engine {

// Plays through SDL2_mixer. Every voice takes a mixer channel; gain and pan map to the
// channel's volume and panning. A mixer chunk has no pitch, so the clip is resampled into a copy
// per pitch step (a 48th of an octave) and the copies are kept while their clip lives.
class SdlAudioBackend final : public AudioBackend {
public:
    // Opens the default output device (44.1 kHz stereo). Throws std::runtime_error with SDL's
    // reason when it cannot.
    SdlAudioBackend();
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    std::string_view Name() const override { return "SDL2_mixer"; }
    bool Play(const AudioVoiceStart& start) override;
    void SetGain(uint64_t voice, float gain, float pan) override;
    void Stop(uint64_t voice) override;
    bool IsPlaying(uint64_t voice) const override;
    void SetPaused(bool paused) override;
    void Prepare(const std::shared_ptr<const AudioClip>& clip, float pitch) override { ChunkFor(clip, pitch); }

    // Converted copies held now (one per clip and pitch step in use).
    size_t cachedCopies() const { return _copies.size(); }
    int deviceRate() const { return _rate; }

    // The pitch step a pitch plays at, and that step's exact pitch.
    static int PitchStep(float pitch);
    static float StepPitch(int step);

private:
    struct Copy {
        std::weak_ptr<const AudioClip> clip;
        Mix_Chunk* chunk = nullptr;
        uint8_t* buffer = nullptr;
    };
    Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip, float pitch);
    // Frees copies whose clip is gone and that no channel plays.
    void Prune();
    int FreeChannel();
    void Apply(int channel, float gain, float pan);

    std::map<std::pair<uint64_t, int>, Copy> _copies;
    std::vector<uint64_t> _channelVoice;  // voice per mixer channel, 0 when none
    std::vector<Mix_Chunk*> _channelChunk;
    std::unordered_map<uint64_t, int> _voiceChannel;
    int _rate = 0;
    uint16_t _format = 0;
    int _outputChannels = 0;
};

}  // namespace Engine
