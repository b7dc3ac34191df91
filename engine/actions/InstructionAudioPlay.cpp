/*
 * Fires a sound effect and returns a completed task, so the list goes on while the clip plays.
 */
#include "engine/actions/InstructionAudioPlay.h"

#include "engine/audio/AudioManager.h"

namespace Engine {

std::string InstructionAudioPlay::Title() const {
    return "Play " + (clip ? clip->name() : std::string("(no sound)")) + " from " + source.ToString();
}

Task<> InstructionAudioPlay::Run(const Args& args) {
    AudioManager* audio = AudioManager::Instance();
    if (!audio || !clip) return Task<>::CompletedTask();
    // Works on a copy of the channel's default config, so settings without a field here keep their
    // defaults.
    AudioConfig config = audio->SoundEffects().defaultConfig;
    config.volume = volume;
    config.spatialBlend = spatialBlend;
    config.source = source.Get(args);
    audio->SoundEffects().Play(clip, config);
    return Task<>::CompletedTask();
}

}  // namespace Engine
