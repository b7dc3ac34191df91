#pragma once
#include <glm/glm.hpp>

#include "engine/actions/Instruction.h"
#include "engine/actions/PropertyGetGameObject.h"
#include "engine/tween/Ease.h"

namespace Engine {

// Brings a camera (the main one unless another is named) to a pose and a projection over a
// duration. The pose is taken from the `pose` object when it yields one, else from position and
// rotation (world space, Euler degrees). Perspective and orthographic views cannot be blended: a
// switch to perspective happens when the move starts, a switch to orthographic when it ends.
class InstructionCameraSet final : public Instruction {
public:
    PropertyGetGameObject camera = PropertyGetGameObject::None();
    PropertyGetGameObject pose = PropertyGetGameObject::None();
    glm::vec3 position{0.0f, 0.0f, -10.0f};
    glm::vec3 rotation{0.0f};
    bool orthographic = false;
    float fieldOfView = 60.0f;
    float orthographicSize = 5.0f;
    float duration = 0.5f;
    Ease ease = Ease::OutQuad;
    bool waitToComplete = true;

    std::string Title() const override;
    std::string Category() const override { return "Cameras"; }
    Task<> Run(const Args& args) override;
};

}  // namespace Engine
