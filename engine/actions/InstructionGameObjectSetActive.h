/*
 * A list step without a duration: Run applies the active flag to whichever object the property
 * yields for that run.
 */
#pragma once
#include "engine/actions/Instruction.h"
#include "engine/actions/PropertyGetGameObject.h"

namespace Engine {

// Shows or hides an object.
class InstructionGameObjectSetActive final : public Instruction {
public:
    PropertyGetGameObject gameObject;
    bool active = true;

    std::string Title() const override;
    std::string Category() const override { return "Game Objects"; }
    Task<> Run(const Args& args) override;
};

}  // namespace Engine
