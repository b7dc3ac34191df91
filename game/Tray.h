#pragma once
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace Ondrel::Game {

// Holds its object at the world rotation it had when it was created, whatever its parent does.
class Tray : public Engine::Component {
public:
    void Awake() override;
    void Update() override;

private:
    glm::quat _initialRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace Ondrel::Game
