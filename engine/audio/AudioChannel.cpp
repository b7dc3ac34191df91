/*
 * Plays, fades and stops the voices of one channel. Play starts a voice on the backend and adds it
 * to the list; the Stop overloads meet in StopWhere, which ends the matches at once or sets them
 * fading. Update moves the ramps on, sends changed gains and collects the voices that are over.
 * Voices leave the list through End, which runs their completions last, so callers must expect the
 * list to change under them there.
 */
#include "engine/audio/AudioChannel.h"

#include <algorithm>
#include <cmath>

#include "engine/async/TaskCompletionSource.h"
#include "engine/audio/AudioManager.h"
#include "engine/audio/AudioSpatial.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace Engine {

namespace {

const char* ChannelName(AudioChannelKind kind) {
    return kind == AudioChannelKind::Ambient ? "ambient" : "sound-effect";
}

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Settings a voice can work with: no negative volume or time, a usable pitch.
AudioConfig Sanitised(AudioConfig c) {
    // Finite comes first because clamp would let a NaN through. An infinite volume becomes 0, not
    // the loudest value.
    c.volume = std::max(0.0f, Finite(c.volume, 0.0f));
    c.pitch = std::clamp(Finite(c.pitch, 1.0f), 0.05f, 8.0f);
    c.pitchVariation = std::max(0.0f, Finite(c.pitchVariation, 0.0f));
    c.fadeIn = std::max(0.0f, Finite(c.fadeIn, 0.0f));
    c.spatialBlend = std::clamp(Finite(c.spatialBlend, 0.0f), 0.0f, 1.0f);
    c.minDistance = std::max(0.0f, Finite(c.minDistance, 1.0f));
    // Depends on the minDistance settled above: a minimum of 80 with a maximum of 50 gives 80 for
    // both.
    c.maxDistance = std::max(c.minDistance, Finite(c.maxDistance, 50.0f));
    return c;
}

// `stop` may call back before it returns. The callback holds a copy that shares the source's
// state, so the task is then already complete, and a later call still finds the state alive.
Task<> AwaitStop(const std::function<void(std::function<void()>)>& stop) {
    TaskCompletionSource<> done;
    stop([done]() mutable { done.TrySetResult(); });
    return done.GetTask();
}

}  // namespace

float AudioChannel::Voice::Level() const {
    // Also keeps a zero duration out of the division below. A ramp from 0.2 to 1.0 over 2 seconds
    // stands at 0.2 + 0.8 * 0.25 = 0.4 after half a second.
    if (duration <= 0.0f || RampDone()) return to;
    return from + (to - from) * (elapsed / duration);
}

AudioChannel::AudioChannel(AudioManager& manager, AudioChannelKind kind) : _manager(manager), _kind(kind) {}

AudioChannel::~AudioChannel() = default;

AudioHandle AudioChannel::Play(const std::shared_ptr<AudioClip>& clip, ObjectRef<GameObject> source) {
    AudioConfig config = defaultConfig;
    config.source = std::move(source);
    return Play(clip, config);
}

AudioHandle AudioChannel::Play(const std::shared_ptr<AudioClip>& clip, const AudioConfig& given) {
    if (!clip) {
        Log::Warning("audio: a sound without a clip was asked for on the {} channel; nothing plays",
                     ChannelName(_kind));
        return {};
    }
    _manager.EnsureFrameDriver();
    AudioConfig config = Sanitised(given);
    if (_kind == AudioChannelKind::Ambient) config.loop = true;

    AudioRequest request;
    request.kind = AudioRequest::Kind::Play;
    request.channel = _kind;
    request.clip = clip->name();
    request.config = given;

    // An ambient clip that already sounds is ramped to the new volume instead of started twice,
    // and keeps the pitch it started with. A voice on its way out does not count, so the new one
    // overlaps its fade.
    if (_kind == AudioChannelKind::Ambient) {
        auto it =
            std::find_if(_voices.begin(), _voices.end(), [&](const Voice& v) { return v.clip == clip && !v.stopping; });
        if (it != _voices.end()) {
            request.handle = {it->id};
            _manager.backend().Record(request);
            // Must be read before the ramp fields below change, or the volume would jump. Caught
            // at 0.5 in a fade-in, the voice goes on from 0.5.
            it->from = it->Level();
            it->to = config.volume;
            it->duration = config.fadeIn;
            it->elapsed = 0.0f;
            it->config = config;
            // Cleared because Track writes an id only for a living source; otherwise the old
            // source could still stop this voice.
            it->sourceId = 0;
            Track(*it);
            SendGain(*it);
            return {it->id};
        }
    }

    Voice v;
    v.id = _manager.NextVoiceId();
    v.clip = clip;
    v.config = config;
    // Pitch 1.0 with variation 0.1 draws from 0.9 to 1.1. The clamp is repeated since a wide
    // variation can leave the usable range: 0.1 with 0.5 reaches down to -0.4, which becomes 0.05.
    v.pitch =
        config.pitchVariation > 0.0f
            ? std::clamp(Random::Range(config.pitch - config.pitchVariation, config.pitch + config.pitchVariation),
                         0.05f, 8.0f)
            : config.pitch;
    v.from = config.fadeIn > 0.0f ? 0.0f : config.volume;
    v.to = config.volume;
    v.duration = config.fadeIn;
    // Has to precede Mix, which places the voice by the position stored here.
    Track(v);
    request.handle = {v.id};
    _manager.backend().Record(request);

    AudioVoiceStart start;
    start.voice = v.id;
    start.clip = clip;
    start.channel = _kind;
    start.pitch = v.pitch;
    start.loop = config.loop;
    Mix(v, start.gain, start.pan);
    // The voice is not in the list yet, so a refusal leaves nothing to undo. The recorded request
    // still names its id, while the caller gets an empty handle.
    if (!_manager.backend().Play(start)) {
        Log::Warning("audio: '{}' could not start on the {} channel (no free output)", clip->name(),
                     ChannelName(_kind));
        return {};
    }
    v.sentGain = start.gain;
    v.sentPan = start.pan;
    _voices.push_back(std::move(v));
    return {_voices.back().id};
}

void AudioChannel::Track(Voice& v) {
    // A destroyed source leaves the sound where the source was last seen.
    if (GameObject* source = v.config.source.Get()) {
        v.sourceId = source->GetInstanceID();
        v.position = source->transform()->position();
    }
}

void AudioChannel::Mix(const Voice& v, float& gain, float& pan) const {
    glm::vec3 listener{0.0f}, right{1.0f, 0.0f, 0.0f};
    // With no listener there is nothing to measure against, so the blend passed on is 0.
    const bool heard = _manager.ListenerPose(listener, right);
    const auto placement = AudioSpatial::Place(heard ? v.config.spatialBlend : 0.0f, v.position, listener, right,
                                               v.config.minDistance, v.config.maxDistance);
    // A level of 0.5, a channel gain of 0.8 and an attenuation of 0.5 give 0.2.
    gain = v.Level() * _manager.ChannelGain(_kind) * placement.attenuation;
    pan = placement.pan;
}

void AudioChannel::SendGain(Voice& v) {
    float gain = 0.0f, pan = 0.0f;
    Mix(v, gain, pan);
    // Compares with the values last sent, not last computed, so a slow drift adds up until it is
    // sent.
    if (std::abs(gain - v.sentGain) < 1e-6f && std::abs(pan - v.sentPan) < 1e-6f) return;
    v.sentGain = gain;
    v.sentPan = pan;
    _manager.backend().SetGain(v.id, gain, pan);
}

void AudioChannel::Stop(AudioHandle voice, float fadeOut, std::function<void()> onStopped) {
    AudioRequest request;
    request.kind = AudioRequest::Kind::Stop;
    request.handle = voice;
    // An unknown handle leaves the name empty; the request is recorded all the same.
    if (const Voice* v = Find(voice.id)) request.clip = v->clip->name();
    StopWhere([&](const Voice& v) { return v.id == voice.id; }, fadeOut, std::move(onStopped), std::move(request));
}

void AudioChannel::Stop(const std::shared_ptr<AudioClip>& clip, float fadeOut, std::function<void()> onStopped) {
    AudioRequest request;
    request.kind = AudioRequest::Kind::Stop;
    if (clip) request.clip = clip->name();
    StopWhere([&](const Voice& v) { return clip && v.clip == clip; }, fadeOut, std::move(onStopped),
              std::move(request));
}

void AudioChannel::Stop(const std::shared_ptr<AudioClip>& clip, const GameObject* source, float fadeOut,
                        std::function<void()> onStopped) {
    AudioRequest request;
    request.kind = AudioRequest::Kind::Stop;
    if (clip) request.clip = clip->name();
    request.config.source = const_cast<GameObject*>(source);
    // Id 0 stands for no source and is refused in the match, so a null source does not stop the
    // voices that have none.
    const uint64_t id = source ? source->GetInstanceID() : 0;
    StopWhere([&](const Voice& v) { return clip && v.clip == clip && id != 0 && v.sourceId == id; }, fadeOut,
              std::move(onStopped), std::move(request));
}

void AudioChannel::StopSource(const GameObject* source, float fadeOut, std::function<void()> onStopped) {
    AudioRequest request;
    request.kind = AudioRequest::Kind::Stop;
    request.config.source = const_cast<GameObject*>(source);
    const uint64_t id = source ? source->GetInstanceID() : 0;
    StopWhere([&](const Voice& v) { return id != 0 && v.sourceId == id; }, fadeOut, std::move(onStopped),
              std::move(request));
}

void AudioChannel::StopAll(float fadeOut, std::function<void()> onStopped) {
    AudioRequest request;
    request.kind = AudioRequest::Kind::Stop;
    // Voices already fading match too, and their fade starts again with the new length.
    StopWhere([](const Voice&) { return true; }, fadeOut, std::move(onStopped), std::move(request));
}

Task<> AudioChannel::StopAsync(AudioHandle voice, float fadeOut) {
    // Capturing by reference works because AwaitStop calls this before it returns.
    return AwaitStop([&](std::function<void()> done) { Stop(voice, fadeOut, std::move(done)); });
}

Task<> AudioChannel::StopAsync(const std::shared_ptr<AudioClip>& clip, float fadeOut) {
    return AwaitStop([&](std::function<void()> done) { Stop(clip, fadeOut, std::move(done)); });
}

void AudioChannel::StopWhere(const std::function<bool(const Voice&)>& match, float fadeOut,
                             std::function<void()> onStopped, AudioRequest request) {
    _manager.EnsureFrameDriver();
    fadeOut = std::max(0.0f, Finite(fadeOut, 0.0f));
    request.channel = _kind;
    request.fadeOut = fadeOut;
    _manager.backend().Record(request);

    std::vector<uint64_t> named;
    for (const Voice& v : _voices)
        if (match(v)) named.push_back(v.id);
    // With nothing to stop, the callback still runs, at once, so a caller waiting on it is not
    // left hanging.
    if (named.empty()) {
        if (onStopped) onStopped();
        return;
    }
    if (onStopped) {
        // The voices share one countdown: with three matches, the first two endings only lower it
        // and the third runs the callback, whichever order they end in.
        auto remaining = std::make_shared<size_t>(named.size());
        auto done = std::make_shared<std::function<void()>>(std::move(onStopped));
        for (uint64_t id : named)
            Find(id)->onStopped.push_back([remaining, done] {
                if (--*remaining == 0) (*done)();
            });
    }
    if (fadeOut <= 0.0f) {
        End(named, true);
        return;
    }
    for (uint64_t id : named) {
        Voice& v = *Find(id);
        // Starts from the present level, so stopping during a fade-in makes no jump: at 0.6 with a
        // 2 second fade, the voice is at 0.3 after one second. Update ends it when the ramp is
        // done.
        v.from = v.Level();
        v.to = 0.0f;
        v.duration = fadeOut;
        v.elapsed = 0.0f;
        v.stopping = true;
    }
}

void AudioChannel::Update(float dt, float unscaledDt) {
    // Ids are gathered first because End erases voices, which must not happen inside this loop.
    std::vector<uint64_t> ended, finished;
    for (Voice& v : _voices) {
        v.elapsed += v.config.updateMode == AudioUpdateMode::Unscaled ? unscaledDt : dt;
        if (!_manager.backend().IsPlaying(v.id)) {
            ended.push_back(v.id);
        } else if (v.stopping && v.RampDone()) {
            finished.push_back(v.id);
        } else {
            Track(v);
            SendGain(v);
        }
    }
    if (!ended.empty()) End(ended, false);
    // A completion run by the End above may already have removed some of these; End skips ids it
    // no longer finds.
    if (!finished.empty()) End(finished, true);
}

void AudioChannel::Refresh() {
    // Picks up a changed channel gain or listener without advancing ramps or rereading source
    // positions.
    for (Voice& v : _voices) SendGain(v);
}

void AudioChannel::End(const std::vector<uint64_t>& ids, bool halt) {
    std::vector<std::function<void()>> completions;
    for (uint64_t id : ids) {
        auto it = std::find_if(_voices.begin(), _voices.end(), [&](const Voice& v) { return v.id == id; });
        if (it == _voices.end()) continue;
        // Skipped for voices the backend already reports as over.
        if (halt) _manager.backend().Stop(id);
        for (auto& c : it->onStopped) completions.push_back(std::move(c));
        _voices.erase(it);
    }
    // Completions may play or stop again: they run once this channel is consistent.
    for (auto& c : completions) c();
}

// Use the pointer only until a voice is added or removed. Null means the voice has ended or the
// handle never named one here.
AudioChannel::Voice* AudioChannel::Find(uint64_t id) {
    for (Voice& v : _voices)
        if (v.id == id) return &v;
    return nullptr;
}

const AudioChannel::Voice* AudioChannel::Find(uint64_t id) const {
    for (const Voice& v : _voices)
        if (v.id == id) return &v;
    return nullptr;
}

// A fading voice counts as playing until End removes it.
bool AudioChannel::IsPlaying(AudioHandle voice) const { return Find(voice.id) != nullptr; }

bool AudioChannel::IsPlaying(const std::shared_ptr<AudioClip>& clip) const {
    return std::any_of(_voices.begin(), _voices.end(), [&](const Voice& v) { return v.clip == clip; });
}

float AudioChannel::LevelOf(AudioHandle voice) const {
    const Voice* v = Find(voice.id);
    // The ramp level alone, before channel gain and distance.
    return v ? v->Level() : 0.0f;
}

}  // namespace Engine
