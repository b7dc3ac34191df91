#pragma once
#include "engine/actions/Instruction.h"

namespace Engine {

// Holds the list for a number of seconds of game time (or of real time, with unscaled).
class InstructionWait final : public Instruction {
public:
    float seconds = 1.0f;
    bool unscaled = false;

    std::string Title() const override;
    Task<> Run(const Args& args) override;
};

}  // namespace Engine
