#pragma once
#include "engine/actions/Instruction.h"
#include "engine/actions/PropertyGetGameObject.h"

namespace Engine {

// Starts the particle system on an object (and, with withChildren, the ones below it).
class InstructionParticlesPlay final : public Instruction {
public:
    PropertyGetGameObject particles = PropertyGetGameObject::Self();
    bool withChildren = true;
    // Holds the list until the system has stopped and its last particle is gone (never for a
    // looping system).
    bool waitToComplete = false;

    std::string Title() const override;
    std::string Category() const override { return "Visuals"; }
    Task<> Run(const Args& args) override;
};

}  // namespace Engine
