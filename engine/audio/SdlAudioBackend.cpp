/*
 * Plays voices on SDL_mixer channels. Play finds or builds a converted copy of the clip for its
 * pitch step, claims a channel and records the link both ways: _voiceChannel leads from voice to
 * channel, _channelVoice and _channelChunk from channel to what it holds. A voice that ends by
 * itself leaves its entries behind until FreeChannel reclaims the channel.
 */
#include "engine/audio/SdlAudioBackend.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include <SDL.h>
#include <SDL_mixer.h>

namespace Engine {

namespace {

constexpr int StepsPerOctave = 48;
constexpr int FirstChannels = 32;
constexpr int MostChannels = 256;

}  // namespace

// Rounds to the nearest step so that close pitches share one copy: 1.0 is step 0, 1.01 is step 1
// and 2.0 is step 48. The clamp keeps the logarithm finite for zero or negative pitches.
int SdlAudioBackend::PitchStep(float pitch) {
    return static_cast<int>(std::lround(std::log2(std::clamp(pitch, 0.05f, 8.0f)) * StepsPerOctave));
}

float SdlAudioBackend::StepPitch(int step) { return std::exp2(static_cast<float>(step) / StepsPerOctave); }

SdlAudioBackend::SdlAudioBackend() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw std::runtime_error(std::string("SDL audio cannot start: ") + SDL_GetError());
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        // The reason is copied before SDL shuts down, and the subsystem is released here because
        // the destructor does not run when a constructor throws.
        std::string reason = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw std::runtime_error("the sound device cannot be opened: " + reason);
    }
    int channels = 0;
    // Raw chunks are mixed without conversion, so ChunkFor must convert to exactly the format
    // reported here.
    Mix_QuerySpec(&_rate, &_format, &channels);
    _outputChannels = channels;
    Mix_AllocateChannels(FirstChannels);
    _channelVoice.assign(FirstChannels, 0);
    _channelChunk.assign(FirstChannels, nullptr);
}

SdlAudioBackend::~SdlAudioBackend() {
    // Stop all channels first, so the mixer no longer reads the buffers freed below.
    Mix_HaltChannel(-1);
    for (auto& [key, copy] : _copies) {
        Mix_FreeChunk(copy.chunk);
        SDL_free(copy.buffer);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioBackend::ChunkFor(const std::shared_ptr<const AudioClip>& clip, float pitch) {
    const int step = PitchStep(pitch);
    const auto key = std::make_pair(clip->id(), step);
    if (auto it = _copies.find(key); it != _copies.end()) return it->second.chunk;

    // Playing the samples as if recorded at rate * pitch and converting to the device rate
    // resamples them by the pitch: shorter and higher, or longer and lower.
    const int sourceRate = std::max(1, static_cast<int>(std::lround(clip->sampleRate() * StepPitch(step))));
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels()), sourceRate, _format,
                          static_cast<Uint8>(_outputChannels), _rate) < 0)
        return nullptr;
    const int bytes = static_cast<int>(clip->samples().size() * sizeof(int16_t));
    // The conversion works in place and may grow the data, so the buffer needs len_mult times the
    // source size.
    auto* buffer = static_cast<uint8_t*>(SDL_malloc(static_cast<size_t>(bytes) * static_cast<size_t>(cvt.len_mult)));
    if (!buffer) return nullptr;
    std::memcpy(buffer, clip->samples().data(), static_cast<size_t>(bytes));
    cvt.buf = buffer;
    cvt.len = bytes;
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        SDL_free(buffer);
        return nullptr;
    }
    const Uint32 length = static_cast<Uint32>(cvt.needed ? cvt.len_cvt : bytes);
    // The chunk only points at the buffer, which must therefore outlive it; Mix_FreeChunk leaves
    // the buffer to be freed separately.
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(buffer, length);
    if (!chunk) {
        SDL_free(buffer);
        return nullptr;
    }
    // Stale copies are collected only when a new one is made, so a cache hit never pays for the
    // scan.
    Prune();
    _copies[key] = Copy{clip, chunk, buffer};
    return chunk;
}

void SdlAudioBackend::Prune() {
    for (auto it = _copies.begin(); it != _copies.end();) {
        Mix_Chunk* chunk = it->second.chunk;
        // A finished channel still counts as a user until it is reclaimed, which can only delay
        // the freeing.
        const bool inUse =
            std::any_of(_channelChunk.begin(), _channelChunk.end(), [&](Mix_Chunk* c) { return c == chunk; });
        if (it->second.clip.expired() && !inUse) {
            Mix_FreeChunk(chunk);
            SDL_free(it->second.buffer);
            it = _copies.erase(it);
        } else {
            ++it;
        }
    }
}

// Takes the first channel that has finished, forgetting its old voice, and otherwise doubles the
// pool: 32, 64, 128, then 256. At that limit it returns -1 and the new voice is refused rather
// than an old one cut off.
int SdlAudioBackend::FreeChannel() {
    for (size_t c = 0; c < _channelVoice.size(); ++c) {
        if (Mix_Playing(static_cast<int>(c))) continue;
        if (_channelVoice[c] != 0) _voiceChannel.erase(_channelVoice[c]);
        _channelVoice[c] = 0;
        _channelChunk[c] = nullptr;
        return static_cast<int>(c);
    }
    const size_t count = _channelVoice.size();
    if (count >= MostChannels) return -1;
    Mix_AllocateChannels(static_cast<int>(count * 2));
    _channelVoice.resize(count * 2, 0);
    _channelChunk.resize(count * 2, nullptr);
    // The old count is the index of the first channel just added.
    return static_cast<int>(count);
}

void SdlAudioBackend::Apply(int channel, float gain, float pan) {
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    // Panning only lowers the far side and never boosts the near one: pan 0.5 gives left 0.5 and
    // right 1.0, sent as 128 and 255.
    const float left = std::clamp(1.0f - pan, 0.0f, 1.0f);
    const float right = std::clamp(1.0f + pan, 0.0f, 1.0f);
    Mix_SetPanning(channel, static_cast<Uint8>(std::lround(left * 255)), static_cast<Uint8>(std::lround(right * 255)));
}

bool SdlAudioBackend::Play(const AudioVoiceStart& start) {
    Mix_Chunk* chunk = ChunkFor(start.clip, start.pitch);
    if (!chunk) return false;
    const int channel = FreeChannel();
    if (channel < 0) return false;
    // Shape the channel before it sounds, so no first block plays at full volume.
    Apply(channel, start.gain, start.pan);
    if (Mix_PlayChannel(channel, chunk, start.loop ? -1 : 0) < 0) return false;
    // Recorded only once the mixer has accepted the chunk, so a failed start leaves no voice
    // behind.
    _channelVoice[static_cast<size_t>(channel)] = start.voice;
    _channelChunk[static_cast<size_t>(channel)] = chunk;
    _voiceChannel[start.voice] = channel;
    return true;
}

void SdlAudioBackend::SetGain(uint64_t voice, float gain, float pan) {
    if (auto it = _voiceChannel.find(voice); it != _voiceChannel.end()) Apply(it->second, gain, pan);
}

void SdlAudioBackend::Stop(uint64_t voice) {
    auto it = _voiceChannel.find(voice);
    if (it == _voiceChannel.end()) return;
    Mix_HaltChannel(it->second);
    // Clearing both directions makes later calls for this voice do nothing and lets Prune free the
    // chunk.
    _channelVoice[static_cast<size_t>(it->second)] = 0;
    _channelChunk[static_cast<size_t>(it->second)] = nullptr;
    _voiceChannel.erase(it);
}

void SdlAudioBackend::SetPaused(bool paused) {
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

bool SdlAudioBackend::IsPlaying(uint64_t voice) const {
    auto it = _voiceChannel.find(voice);
    // The map entry can outlive the sound, so the mixer has the final say; it reports a paused
    // channel as playing.
    return it != _voiceChannel.end() && Mix_Playing(it->second) != 0;
}

}  // namespace Engine
