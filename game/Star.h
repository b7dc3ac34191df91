#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/ObjectRef.h"

namespace Engine {
class AudioClip;
class Collider;
}  // namespace Engine

namespace Ondrel::Game {

// A collectable of the level: it spins in place and is collected once by whatever first enters
// its trigger, which removes it, tells the board and plays its sound.
class Star final : public Engine::Component {
public:
    // Degrees per second about the star's own up axis.
    static constexpr float SpinSpeed = 30.0f;

    std::shared_ptr<Engine::AudioClip> getStarSound;
    Engine::Event<> OnGetStar;

    bool collected() const { return _collected; }
    // What entered the trigger and took the star (empty before, or once it is gone).
    Engine::Collider* collector() const { return _collector.Get(); }

    void Update() override;
    void OnTriggerEnter(Engine::Collider& other) override;

private:
    bool _collected = false;
    Engine::ObjectRef<Engine::Collider> _collector;
};

}  // namespace Ondrel::Game
