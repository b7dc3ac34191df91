/*
 * Builds small WAV files byte by byte in a temporary folder, loads them with AudioClip::LoadWav
 * and compares the resulting samples, format and length with values worked out by hand. The
 * fixture supplies the file writer and the header builder, and tests alter the built bytes or the
 * file on disk to reach the other paths: extra chunks, cut files, files removed after loading.
 * Failures are expected as AudioClipError, which carries the file and the problem separately.
 * Clips built directly from samples in memory are held to similar checks.
 */
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "tests/support/TempDir.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

class AudioClipTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const fs::path p = dir / name;
        // The stream is a temporary, so it is closed at the end of this statement and the bytes
        // are on disk before the path is handed out.
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }

    // A canonical PCM WAV file.
    static std::vector<uint8_t> Wav(int rate, int channels, int bits, const std::vector<uint8_t>& data) {
        std::vector<uint8_t> out;
        // Copies exactly four characters, so a shorter tag needs padding, as "fmt " has with its
        // trailing space.
        auto text = [&](const char* s) {
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(s[i]));
        };
        // Shifting writes the low byte first, as WAV requires, whatever the byte order of the
        // host.
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
        };
        auto u16 = [&](uint16_t v) {
            out.push_back(static_cast<uint8_t>(v));
            out.push_back(static_cast<uint8_t>(v >> 8));
        };
        // Bytes in one frame, a sample for each channel: 16-bit mono and 8-bit stereo both give 2.
        const uint16_t block = static_cast<uint16_t>(channels * bits / 8);
        text("RIFF");
        // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 is 36, plus
        // the data.
        u32(static_cast<uint32_t>(36 + data.size()));
        text("WAVE");
        text("fmt ");
        // The size of the format fields that follow, up to the bits per sample.
        u32(16);
        u16(1);
        u16(static_cast<uint16_t>(channels));
        u32(static_cast<uint32_t>(rate));
        u32(static_cast<uint32_t>(rate) * block);
        u16(block);
        u16(static_cast<uint16_t>(bits));
        text("data");
        u32(static_cast<uint32_t>(data.size()));
        for (uint8_t b : data) out.push_back(b);
        return out;
    }

    TestSupport::TempDir temp{"audio"};
    // Initialised from temp, so it must stay declared after it; members are initialised in
    // declaration order.
    fs::path dir = temp.path();
};

TEST_F(AudioClipTest, LoadsPcmWavAsSixteenBitSamples) {
    // 16-bit mono: -2, 3, 32767, -32768.
    const std::string mono = Write("knock.wav", Wav(22050, 1, 16, {0xFE, 0xFF, 0x03, 0x00, 0xFF, 0x7F, 0x00, 0x80}));
    auto clip = AudioClip::LoadWav(mono);
    EXPECT_EQ(clip->name(), "knock");
    EXPECT_EQ(clip->path(), mono);
    EXPECT_EQ(clip->sampleRate(), 22050);
    EXPECT_EQ(clip->channels(), 1);
    // Samples are stored low byte first: 0xFE, 0xFF is 0xFFFE, which is -2 as a signed 16-bit
    // value.
    EXPECT_EQ(clip->samples(), (std::vector<int16_t>{-2, 3, 32767, -32768}));
    EXPECT_NEAR(clip->length(), 4.0f / 22050.0f, 1e-7f);

    // 8-bit stereo converts to 16 bits and keeps both channels: 0x80 is silence, 0xFF near full.
    auto stereo = AudioClip::LoadWav(Write("star.wav", Wav(8000, 2, 8, {0x80, 0xFF, 0x80, 0x00})));
    EXPECT_EQ(stereo->channels(), 2);
    // Four bytes at one byte per sample make four samples, or two frames of two channels.
    EXPECT_EQ(stereo->frames(), 2u);
    ASSERT_EQ(stereo->samples().size(), 4u);
    EXPECT_EQ(stereo->samples()[0], 0);
    // 8-bit WAV samples are unsigned around 0x80, so 0xFF is 127 steps up and 0x00 is 128 down.
    // Multiplied by 256 they give 32512 and -32768; the bounds leave room for slightly different
    // scaling.
    EXPECT_GT(stereo->samples()[1], 32000);
    EXPECT_LT(stereo->samples()[3], -32000);
    EXPECT_NE(clip->id(), stereo->id());
}

// Plain 16-bit files are read without SDL; a file with anything more goes through SDL's reader.
// Both must give the same clip.
TEST_F(AudioClipTest, PlainSixteenBitFilesReadAsSdlReadsThem) {
    const std::vector<uint8_t> data = {0xFE, 0xFF, 0x03, 0x00, 0xFF, 0x7F, 0x00, 0x80};
    const std::vector<int16_t> samples = {-2, 3, 32767, -32768};
    // The same samples with a LIST chunk between the format and the samples.
    auto withList = [](std::vector<uint8_t> wav) {
        const std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O'};
        // Offset 36 is where the data chunk begins: 12 bytes of RIFF header and 24 of format chunk
        // come before it.
        wav.insert(wav.begin() + 36, list.begin(), list.end());
        // The insertion makes the stored RIFF size stale. With 8 data bytes the file grows from 52
        // to 64 bytes, so the field must change from 44 to 56.
        const uint32_t riff = static_cast<uint32_t>(wav.size() - 8);
        for (int i = 0; i < 4; ++i) wav[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
        return wav;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int channels;
    };
    // The expected samples are the same for mono and stereo because they are interleaved: the same
    // four values are four mono frames or two stereo ones.
    const Case cases[] = {
        {"mono.wav", Wav(22050, 1, 16, data), 1},
        {"stereo.wav", Wav(22050, 2, 16, data), 2},
        {"mono-list.wav", withList(Wav(22050, 1, 16, data)), 1},
        {"stereo-list.wav", withList(Wav(22050, 2, 16, data)), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto clip = AudioClip::LoadWav(Write(c.name, c.bytes));
        EXPECT_EQ(clip->sampleRate(), 22050);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->samples(), samples);
    }
    // Half a stereo frame over: not plain, and SDL's reader decides.
    std::vector<uint8_t> odd = data;
    // Ten data bytes hold two stereo frames of 4 bytes and leave 2 over. The test asks only that
    // loading does not throw, not what becomes of the remainder.
    odd.insert(odd.end(), {0x01, 0x00});
    EXPECT_NO_THROW(AudioClip::LoadWav(Write("odd.wav", Wav(22050, 2, 16, odd))));
}

// A plain file's samples are read when first asked for (a run without a sound device never asks):
// its length is known from the load, and they are the file's samples as it was loaded. A file
// rewritten or removed in between leaves the clip silent for its length rather than playing
// something else.
TEST_F(AudioClipTest, PlainFilesAreReadOnFirstUseAndAClipWhoseFileWentIsSilent) {
    const std::vector<uint8_t> data = {0xFE, 0xFF, 0x03, 0x00, 0xFF, 0x7F, 0x00, 0x80};
    struct Case {
        const char* name;
        std::function<void(const std::string&)> after;  // done to the file after loading
        std::vector<int16_t> samples;
    };
    // Cutting to 46 bytes keeps the 44-byte header and one sample. The expected result is still
    // four zeros, so a partial read must not let that one real sample through.
    const Case cases[] = {
        {"kept.wav", [](const std::string&) {}, {-2, 3, 32767, -32768}},
        {"gone.wav", [](const std::string& p) { fs::remove(p); }, {0, 0, 0, 0}},
        {"cut.wav", [](const std::string& p) { fs::resize_file(p, 46); }, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write(c.name, Wav(22050, 2, 16, data));
        auto clip = AudioClip::LoadWav(path);
        c.after(path);
        // Frames and length are asked for after the file has changed but before its samples are,
        // so they have to come from the load.
        EXPECT_EQ(clip->frames(), 2u);
        EXPECT_NEAR(clip->length(), 2.0f / 22050.0f, 1e-7f);
        EXPECT_EQ(clip->samples(), c.samples);
        EXPECT_EQ(&clip->samples(), &clip->samples());  // read once
    }
}

TEST_F(AudioClipTest, BadFilesFailWithAnErrorNamingTheFile) {
    std::vector<uint8_t> truncated = Wav(44100, 1, 16, std::vector<uint8_t>(200, 0));
    // Thirty bytes end in the middle of the format chunk, which runs from byte 12 to 36.
    truncated.resize(30);
    struct Case {
        std::string path;
        std::string problem;
    };
    // The list separates a file that cannot be parsed from one that parses but holds no data. A
    // folder counts as a missing file.
    const Case cases[] = {
        {(dir / "missing.wav").string(), "no such file"},
        {Write("notes.wav", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}), "not a readable WAV file"},
        {Write("cut.wav", truncated), "not a readable WAV file"},
        {Write("empty.wav", Wav(44100, 1, 16, {})), "has no samples"},
        {dir.string(), "no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            AudioClip::LoadWav(c.path);
            // Reached only if loading did not throw. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "loaded";
        } catch (const AudioClipError& e) {
            EXPECT_EQ(e.file(), c.path);
            EXPECT_NE(std::string(e.what()).find("'" + c.path + "'"), std::string::npos) << e.what();
            EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.what();
        }
    }
}

TEST_F(AudioClipTest, SamplesInMemoryAreChecked) {
    EXPECT_EQ(AudioClip::FromSamples("beep", 8000, 2, {1, 2, 3, 4})->frames(), 2u);
    // Three samples do not divide into stereo frames. The next lines reject a rate of zero, a
    // third channel even though its samples divide evenly, and an empty clip.
    EXPECT_THROW(AudioClip::FromSamples("beep", 8000, 2, {1, 2, 3}), AudioClipError);
    EXPECT_THROW(AudioClip::FromSamples("beep", 0, 1, {1}), AudioClipError);
    EXPECT_THROW(AudioClip::FromSamples("beep", 8000, 3, {1, 2, 3}), AudioClipError);
    EXPECT_THROW(AudioClip::FromSamples("beep", 8000, 1, {}), AudioClipError);
}

}  // namespace
