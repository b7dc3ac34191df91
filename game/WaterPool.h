#pragma once
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"

namespace Engine {
class BoxCollider;
class Transform;
class WaterRenderer;
class WaterSurface;
}  // namespace Engine

namespace Ondrel::Game {

// A pool of the level: the water, the losing floor under it and the bed below it, all as wide
// as `width`, so that a level gives one number for a pool of its own size. Sets them as it
// wakes, before they do (parents wake first), so the floor's collider is built that wide.
class WaterPool : public Engine::Component {
public:
    // Metres the bed reaches past the water at each end.
    static constexpr float BedOverhang = 0.1f;

    float width = 12.0f;  // metres along x
    Engine::ObjectRef<Engine::WaterSurface> surface;
    Engine::ObjectRef<Engine::WaterRenderer> water;
    Engine::ObjectRef<Engine::BoxCollider> floor;
    Engine::ObjectRef<Engine::Transform> bed;

    void Awake() override;

    static void Register();
};

}  // namespace Ondrel::Game
