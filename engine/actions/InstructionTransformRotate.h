#pragma once
#include <glm/glm.hpp>

#include "engine/actions/Instruction.h"
#include "engine/actions/PropertyGetGameObject.h"
#include "engine/tween/Ease.h"

namespace Engine {

// Turns an object's transform to Euler angles in degrees (or by them, with relative) over a
// duration; absolute turns take the shortest way.
class InstructionTransformRotate final : public Instruction {
public:
    PropertyGetGameObject transform = PropertyGetGameObject::Self();
    glm::vec3 rotation{0.0f};
    bool local = false;
    bool relative = false;
    float duration = 0.5f;
    Ease ease = Ease::OutQuad;
    bool waitToComplete = true;

    std::string Title() const override;
    std::string Category() const override { return "Transforms"; }
    Task<> Run(const Args& args) override;
};

}  // namespace Engine
