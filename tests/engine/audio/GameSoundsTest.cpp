#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"

using namespace Engine;

namespace {

std::filesystem::path SoundFolder() {
    const char* root = std::getenv("ONDREL_SOURCE_DIR");
    return std::filesystem::path(root ? root : ".") / "Assets" / "Ondrel" / "Sounds";
}

int Peak(const AudioClip& clip) {
    int peak = 0;
    for (int16_t s : clip.samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

// The committed sounds load as the engine reads them, stay below full scale, start and end at
// silence, and the engine loop joins its end to its start without a step.
TEST(GameSounds, LoadCleanly) {
    struct Case {
        const char* name;
        float minSeconds, maxSeconds;
        bool loops;
    };
    const Case cases[] = {
        {"splash", 0.3f, 1.5f, false}, {"knock", 0.1f, 0.6f, false},     {"star", 0.3f, 1.5f, false},
        {"win", 0.8f, 3.0f, false},    {"lose", 0.8f, 3.0f, false},      {"click", 0.02f, 0.2f, false},
        {"tick", 2.5f, 3.5f, false},   {"explosion", 0.8f, 3.0f, false}, {"engine_loop", 0.5f, 3.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto clip = AudioClip::LoadWav((SoundFolder() / (std::string(c.name) + ".wav")).string());
        EXPECT_EQ(clip->sampleRate(), 44100);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_GE(clip->length(), c.minSeconds);
        EXPECT_LE(clip->length(), c.maxSeconds);
        const int peak = Peak(*clip);
        EXPECT_LT(peak, 32767 * 3 / 4);  // at least 2.5 dB of headroom
        EXPECT_GT(peak, 32767 / 4);      // and not near silence
        const auto& s = clip->samples();
        if (c.loops) {
            int largestStep = 0;
            for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
            EXPECT_LE(std::abs(s.front() - s.back()), largestStep);
        } else {
            EXPECT_EQ(s.front(), 0);
            EXPECT_EQ(s.back(), 0);
        }
    }
}

}  // namespace
