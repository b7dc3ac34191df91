#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/ObjectRef.h"
#include "game/ConnectAnchor.h"

namespace Ondrel::Game {

// Links a heavy board to its anchors, each by a hinge or a fixed joint, on the one layer of
// boardLayerMask. Does nothing in play; Initialize is the authoring step, like Rotate's.
class RotateLink : public Engine::Component {
public:
    static constexpr float BoardMass = 4000.0f;

    Engine::ObjectRef<Engine::GameObject> board;
    std::vector<ConnectAnchor> connectAnchors;
    Engine::LayerMask boardLayerMask;  // selects exactly one layer

    void Initialize();
    void SetJointAnchor(const ConnectAnchor& connectAnchor);
};

}  // namespace Ondrel::Game
