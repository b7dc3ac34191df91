#pragma once
#include <glm/glm.hpp>

#include "engine/actions/Instruction.h"
#include "engine/actions/PropertyGetGameObject.h"
#include "engine/tween/Ease.h"

namespace Engine {

// Moves an object's transform to a position (or by an offset, with relative) over a duration.
class InstructionTransformMove final : public Instruction {
public:
    PropertyGetGameObject transform = PropertyGetGameObject::Self();
    glm::vec3 position{0.0f};
    bool local = false;     // parent space instead of world space
    bool relative = false;  // position is an offset from where the object is
    float duration = 0.5f;
    Ease ease = Ease::OutQuad;
    bool waitToComplete = true;

    std::string Title() const override;
    std::string Category() const override { return "Transforms"; }
    Task<> Run(const Args& args) override;
};

}  // namespace Engine
