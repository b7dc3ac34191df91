#pragma once
#include "engine/actions/Instruction.h"
#include "engine/actions/PropertyGetGameObject.h"

namespace Engine {

// Moves an object under another one, or to the scene's top level when the parent names none:
// an effect that must outlive the object that carried it (a blast) steps out of it first.
class InstructionTransformSetParent final : public Instruction {
public:
    PropertyGetGameObject gameObject = PropertyGetGameObject::Self();
    PropertyGetGameObject parent = PropertyGetGameObject::None();
    // Keep the world pose (else the local one under the new parent).
    bool worldPositionStays = true;

    std::string Title() const override;
    std::string Category() const override { return "Game Objects"; }
    Task<> Run(const Args& args) override;
};

}  // namespace Engine
