#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectRef.h"
#include "game/ConnectAnchor.h"

namespace Engine {
class Rigidbody;
}

namespace Ondrel::Game {

// Turns a plain board into a hinged board that floats: an obstacle-layer body that moves only in
// the play plane, hinged to the world or to its anchors, driven by the hinge motor when it has
// exactly one hinge. Does nothing in play; Initialize is the authoring step (ondrel-levels
// author), and what it adds or sets is stored with the level.
class Rotate : public Engine::Component {
public:
    glm::vec3 axis{0.0f, 0.0f, 1.0f};  // hinge axis in the board's local space
    Engine::ObjectRef<Engine::GameObject> board;
    float boardDensityCoefficient = 0.5f;
    float rotateSpeed = 100.0f;  // degrees per second; 0: no motor
    float force = 9999999.0f;
    std::vector<ConnectAnchor> connectAnchors;

    void Initialize();
    // Adds one hinge between the board and the anchor (the entry's joint type is not read).
    void SetJointAnchor(const ConnectAnchor& connectAnchor);

    Engine::Rigidbody* rigidbody() const { return _rigidbody.Get(); }

private:
    friend struct HingeContentTypes;
    Engine::ObjectRef<Engine::Rigidbody> _rigidbody;
};

}  // namespace Ondrel::Game
