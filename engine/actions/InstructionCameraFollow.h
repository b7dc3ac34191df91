#pragma once
#include <string>

#include <glm/vec3.hpp>

#include "engine/actions/Instruction.h"
#include "engine/actions/PropertyGetGameObject.h"

namespace Engine {

// Makes a camera (the main one unless another is named) follow an object, or stop following.
// The object is `target` when it yields one, else the player (PlayerShortcut), which is what a
// driving view wants: the car is loaded at run time, long after the scene was made. Following
// goes through the camera's CameraFollow, added when it has none.
class InstructionCameraFollow final : public Instruction {
public:
    PropertyGetGameObject camera = PropertyGetGameObject::None();
    PropertyGetGameObject target = PropertyGetGameObject::None();
    // False stops following and leaves the camera where it is.
    bool follow = true;
    glm::vec3 offset{0.0f, 3.0f, -9.0f};
    glm::vec3 lookOffset{0.0f, 0.5f, 0.0f};
    float smoothTime = 0.35f;

    std::string Title() const override;
    std::string Category() const override { return "Cameras"; }
    Task<> Run(const Args& args) override;
};

}  // namespace Engine
