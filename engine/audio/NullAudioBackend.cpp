/*
 * Simulates playback without a device: requests go into a bounded log, and started voices sit in a
 * map until Stop or Advance removes them. Time moves only through Advance, so being in the map is
 * what counts as playing.
 */
#include "engine/audio/NullAudioBackend.h"

#include <algorithm>

namespace Engine {

void NullAudioBackend::Record(const AudioRequest& request) {
    // Dropping the older half in one go keeps front erasure rare: at 65536 entries the oldest
    // 32768 leave and the rest keep their order.
    if (_requests.size() >= KeptRequests)
        _requests.erase(_requests.begin(), _requests.begin() + static_cast<std::ptrdiff_t>(KeptRequests / 2));
    _requests.push_back(request);
}

bool NullAudioBackend::Play(const AudioVoiceStart& start) {
    VoiceState v;
    v.clip = start.clip->name();
    v.channel = start.channel;
    v.pitch = start.pitch;
    v.loop = start.loop;
    v.gain = start.gain;
    v.pan = start.pan;
    // A 3 second clip at pitch 1.5 lasts 2 seconds; the floor keeps a zero pitch from dividing by
    // zero.
    v.duration = start.clip->length() / std::max(start.pitch, 1e-3f);
    _voices[start.voice] = std::move(v);
    return true;
}

void NullAudioBackend::SetGain(uint64_t voice, float gain, float pan) {
    if (auto it = _voices.find(voice); it != _voices.end()) {
        it->second.gain = gain;
        it->second.pan = pan;
    }
}

void NullAudioBackend::Advance(float realSeconds) {
    if (_paused) return;
    for (auto it = _voices.begin(); it != _voices.end();) {
        VoiceState& v = it->second;
        v.played += realSeconds;
        // The tolerance absorbs rounding in the summed steps.
        if (!v.loop && v.played + 1e-6f >= v.duration)
            it = _voices.erase(it);
        else
            ++it;
    }
}

std::vector<AudioRequest> NullAudioBackend::RequestsOf(AudioRequest::Kind kind, std::string_view clip) const {
    std::vector<AudioRequest> out;
    for (const AudioRequest& r : _requests)
        if (r.kind == kind && (clip.empty() || r.clip == clip)) out.push_back(r);
    return out;
}

std::optional<NullAudioBackend::VoiceState> NullAudioBackend::Voice(uint64_t voice) const {
    if (auto it = _voices.find(voice); it != _voices.end()) return it->second;
    return std::nullopt;
}

size_t NullAudioBackend::PlayingCount(std::string_view clip) const {
    return static_cast<size_t>(
        std::count_if(_voices.begin(), _voices.end(), [&](const auto& e) { return e.second.clip == clip; }));
}

}  // namespace Engine
