#pragma once
#include <memory>

#include "engine/actions/Instruction.h"
#include "engine/actions/PropertyGetGameObject.h"

namespace Engine {

class AudioClip;

// Plays a clip once on the sound-effect channel, belonging to an object (it places the sound and
// stops can name it; the sound plays on when that object goes).
class InstructionAudioPlay final : public Instruction {
public:
    std::shared_ptr<AudioClip> clip;
    PropertyGetGameObject source = PropertyGetGameObject::Self();
    float volume = 1.0f;
    // 0: heard the same everywhere; 1: placed at the source.
    float spatialBlend = 0.0f;

    std::string Title() const override;
    std::string Category() const override { return "Audio"; }
    Task<> Run(const Args& args) override;
};

}  // namespace Engine
