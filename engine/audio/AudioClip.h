#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/AudioClipError.h"

namespace Engine {

// A sound held in memory as 16-bit interleaved samples (mono or stereo) at its own rate.
// Clips are shared: voices keep the clip they play alive.
class AudioClip {
public:
    // Reads a WAV file (PCM of any width, float or ADPCM; more than two channels are mixed down
    // to stereo). Throws AudioClipError naming the file and the reason. A plain 16-bit file (every
    // sound the game ships) is checked whole here but its samples are read on first use: a run
    // without a sound device never plays them.
    static std::shared_ptr<AudioClip> LoadWav(const std::string& path);
    // A clip from samples already in memory (generated sounds, tests). Throws AudioClipError
    // when the format is unusable.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, int sampleRate, int channels,
                                                  std::vector<int16_t> samples);

    // The file name without folder and extension ("splash" for ".../splash.wav").
    const std::string& name() const { return _name; }
    // The file it came from; empty for clips made in memory.
    const std::string& path() const { return _path; }
    int sampleRate() const { return _sampleRate; }
    int channels() const { return _channels; }
    size_t frames() const { return _frames; }
    // Seconds at pitch 1.
    float length() const { return static_cast<float>(frames()) / static_cast<float>(_sampleRate); }
    // Read from the file on the first call when the load left them there.
    const std::vector<int16_t>& samples() const;
    // Unique per clip for the whole run (backends key their converted copies by it).
    uint64_t id() const { return _id; }

    AudioClip(std::string name, std::string path, int sampleRate, int channels, std::vector<int16_t> samples);

private:
    // Samples still in the file: `frames` frames after its 44-byte header.
    struct Unread {
        size_t frames;
    };

public:
    AudioClip(std::string name, std::string path, int sampleRate, int channels, Unread unread);

private:
    std::string _name;
    std::string _path;
    int _sampleRate;
    int _channels;
    size_t _frames;
    mutable std::once_flag _read;
    mutable std::vector<int16_t> _samples;
    bool _unread = false;
    uint64_t _id;
};

}  // namespace Engine
