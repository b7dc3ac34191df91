/*
 * Builds clips from WAV files or from samples in memory. A plain 16-bit file has only its header
 * parsed at load, and its samples stay on disk until samples() is first called; any other file is
 * decoded and converted through SDL straight away. Both routes end in interleaved 16-bit samples,
 * with the frame count fixed at construction. The loading functions do the format checks, so the
 * constructors rely on values that were already checked.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include <SDL.h>

#include "engine/core/Log.h"

namespace Engine {

namespace {

// Starts at 1 and is atomic, so clips built on different threads still get distinct ids.
std::atomic<uint64_t> nextClipId{1};

std::string StemOf(const std::string& path) { return std::filesystem::path(path).stem().string(); }

constexpr size_t PlainHeaderBytes = 44;

struct PlainPcm {
    int sampleRate;
    int channels;
    size_t frames;
};

// A file that is exactly a 44-byte header and 16-bit little-endian mono or stereo samples (every
// sound the game ships) is read here, sample for sample what SDL's reader gives for it, without
// opening SDL, which loads the window and sound system libraries: headless runs load sounds but
// never play them. Anything else goes to SDL's reader. Only the header is read: the size of the
// file vouches for the samples after it.
std::optional<PlainPcm> ReadPlainPcm16Header(const std::string& path) {
    // samples() copies file bytes straight into int16_t values, which is right only where the
    // machine is little-endian too.
    if constexpr (std::endian::native != std::endian::little) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    unsigned char header[PlainHeaderBytes];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
    // Low byte first: the bytes 0x44 0xAC give 0xAC44, which is 44100.
    auto u16 = [&](int at) { return static_cast<uint32_t>(header[at] | header[at + 1] << 8); };
    auto u32 = [&](int at) { return u16(at) | u16(at + 2) << 16; };
    auto tag = [&](int at, const char* t) { return std::memcmp(header + at, t, 4) == 0; };
    std::error_code ec;
    const auto fileSize = std::filesystem::file_size(path, ec);
    if (ec || fileSize < sizeof header) return std::nullopt;
    const uint32_t channels = u16(22), rate = u32(24), block = u16(32), dataBytes = u32(40);
    // The sizes must agree exactly with the file. With 1044 bytes on disk, the field at 4 must be
    // 1036 and the one at 40 must be 1000; in stereo the block is 4 bytes, giving 250 frames. A
    // file with an extra chunk fails here and falls through to SDL.
    if (!tag(0, "RIFF") || u32(4) != fileSize - 8 || !tag(8, "WAVE") || !tag(12, "fmt ") || u32(16) != 16 ||
        u16(20) != 1 || (channels != 1 && channels != 2) || rate == 0 || block != 2 * channels ||
        u32(28) != rate * block || u16(34) != 16 || !tag(36, "data") || dataBytes != fileSize - sizeof header ||
        dataBytes == 0 || dataBytes % block != 0)
        return std::nullopt;
    return PlainPcm{static_cast<int>(rate), static_cast<int>(channels), dataBytes / block};
}

}  // namespace

// Channels must not be 0, since it divides the sample count. Members initialize in declaration
// order, so _frames must stay declared before _samples: it reads the vector's size before the move
// empties it.
AudioClip::AudioClip(std::string name, std::string path, int sampleRate, int channels, std::vector<int16_t> samples)
    : _name(std::move(name)),
      _path(std::move(path)),
      _sampleRate(sampleRate),
      _channels(channels),
      _frames(samples.size() / static_cast<size_t>(channels)),
      _samples(std::move(samples)),
      _id(nextClipId++) {}

AudioClip::AudioClip(std::string name, std::string path, int sampleRate, int channels, Unread unread)
    : _name(std::move(name)),
      _path(std::move(path)),
      _sampleRate(sampleRate),
      _channels(channels),
      _frames(unread.frames),
      _unread(true),
      _id(nextClipId++) {}

// Threads that make the first call together wait for a single read. _samples is not changed after
// that, so the returned reference stays good for the clip's lifetime. _unread stays true, and
// later calls pass through call_once without reading again.
const std::vector<int16_t>& AudioClip::samples() const {
    if (_unread)
        std::call_once(_read, [this] {
            std::vector<int16_t> samples(_frames * static_cast<size_t>(_channels));
            std::ifstream in(_path, std::ios::binary);
            const auto bytes = static_cast<std::streamsize>(samples.size() * sizeof(int16_t));
            if (!in.seekg(static_cast<std::streamoff>(PlainHeaderBytes)) ||
                !in.read(reinterpret_cast<char*>(samples.data()), bytes)) {
                // Changed or gone since it was loaded: it plays as silence of its length.
                Log::Error("sound file '{}': its samples can no longer be read; it stays silent", _path);
                // A short read may have filled part of the vector, so all of it is cleared. Its
                // size still matches frames() times channels().
                std::fill(samples.begin(), samples.end(), int16_t{0});
            }
            _samples = std::move(samples);
        });
    return _samples;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int sampleRate, int channels,
                                                  std::vector<int16_t> samples) {
    if (sampleRate <= 0) throw AudioClipError(name, "sample rate must be positive, got " + std::to_string(sampleRate));
    // Must come before the modulo below and the division in the constructor, which would both
    // divide by zero for 0 channels.
    if (channels != 1 && channels != 2)
        throw AudioClipError(name, "needs 1 or 2 channels, got " + std::to_string(channels));
    if (samples.empty()) throw AudioClipError(name, "has no samples");
    // Five samples in stereo, for instance, would leave half a frame at the end.
    if (samples.size() % static_cast<size_t>(channels) != 0)
        throw AudioClipError(name, "sample count " + std::to_string(samples.size()) + " is not a whole number of " +
                                       std::to_string(channels) + "-channel frames");
    return std::make_shared<AudioClip>(std::move(name), std::string(), sampleRate, channels, std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) throw AudioClipError(path, "no such file");
    if (auto pcm = ReadPlainPcm16Header(path))
        return std::make_shared<AudioClip>(StemOf(path), path, pcm->sampleRate, pcm->channels, Unread{pcm->frames});

    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &data, &bytes))
        throw AudioClipError(path, std::string("not a readable WAV file (") + SDL_GetError() + ")");
    // Frees SDL's buffer on every way out, including the throws below.
    std::unique_ptr<Uint8, void (*)(Uint8*)> owned(data, SDL_FreeWAV);
    if (bytes == 0) throw AudioClipError(path, "has no samples");
    if (spec.freq <= 0) throw AudioClipError(path, "has no sample rate");

    // Mono stays mono and anything wider becomes stereo. The source rate is also passed as the
    // target rate, so nothing is resampled.
    const int outChannels = spec.channels >= 2 ? 2 : 1;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, static_cast<Uint8>(outChannels),
                          spec.freq) < 0)
        throw AudioClipError(path, std::string("unsupported sample format (") + SDL_GetError() + ")");
    // SDL converts in place, so the buffer must hold the largest intermediate result, len times
    // len_mult, and not just the input.
    std::vector<Uint8> buffer(static_cast<size_t>(bytes) * static_cast<size_t>(cvt.len_mult));
    std::memcpy(buffer.data(), data, bytes);
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(bytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0)
        throw AudioClipError(path, std::string("cannot convert samples (") + SDL_GetError() + ")");
    // len_cvt is set by the conversion, so without one the input's byte count is the size.
    const size_t outBytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : bytes;

    const size_t frameBytes = sizeof(int16_t) * static_cast<size_t>(outChannels);
    // Integer division drops an incomplete last frame: 10 bytes of stereo hold 2 whole frames of 4
    // bytes, so count is 4 samples.
    const size_t count = outBytes / frameBytes * static_cast<size_t>(outChannels);
    if (count == 0) throw AudioClipError(path, "has no samples");
    std::vector<int16_t> samples(count);
    std::memcpy(samples.data(), buffer.data(), count * sizeof(int16_t));
    return std::make_shared<AudioClip>(StemOf(path), path, spec.freq, outChannels, std::move(samples));
}

}  // namespace Engine
