#pragma once
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace Engine {
class Transform;
}

namespace Ondrel::Game {

// A level piece that travels between two points of the level for as long as it exists: it
// starts at `start` and tweens its own position towards where `end` was when it first became
// active, leg after leg, without end. A kinematic body on the same object goes along and
// carries what rides on it.
class MovePlatformer : public Engine::Component {
public:
    static void Register();

    void Start() override;
    void OnDestroy() override;

private:
    Engine::ObjectRef<Engine::Transform> start;
    Engine::ObjectRef<Engine::Transform> end;
    Engine::Ease easing = Engine::Ease::Linear;
    // Seconds per leg.
    float duration = 1.0f;
    Engine::LoopType loopType = Engine::LoopType::Yoyo;
};

}  // namespace Ondrel::Game
