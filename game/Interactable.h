#pragma once

#include "engine/core/ObjectRef.h"

namespace Engine {
class MaskHollow;
class TextLabel;
class Transform;
}  // namespace Engine

namespace Ondrel::Game {

// One step of the tutorial: the cut-out that frames what to touch, the explanation under it and
// the step's own target (none when the caller always names one).
struct Interactable {
    Engine::ObjectRef<Engine::MaskHollow> hollow;
    Engine::ObjectRef<Engine::TextLabel> description;
    Engine::ObjectRef<Engine::Transform> target;
};

}  // namespace Ondrel::Game
