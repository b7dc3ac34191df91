#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioManager.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace Engine::Testing {

// A scene with a running audio manager on the null device; frames of 0.1 s keep fade arithmetic
// readable.
class AudioFixture : public ::testing::Test {
protected:
    AudioFixture() : manager(AudioManager::Start(std::make_unique<NullAudioBackend>())) {
        device = static_cast<NullAudioBackend*>(&manager.backend());
    }
    void Frames(int n) { scene.RunFrames(n, 0.1f); }

    // A clip of constant samples, `seconds` long at 1 kHz.
    static std::shared_ptr<AudioClip> Clip(const std::string& name, float seconds) {
        return AudioClip::FromSamples(name, 1000, 1, std::vector<int16_t>(static_cast<size_t>(seconds * 1000), 1000));
    }

    float GainOf(AudioHandle h) const {
        auto v = device->Voice(h.id);
        return v ? v->gain : -1.0f;
    }

    Scene scene;
    AudioManager& manager;
    NullAudioBackend* device = nullptr;
};

}  // namespace Engine::Testing
