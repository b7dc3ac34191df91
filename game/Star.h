#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Engine {
class AudioClip;
}

namespace Ondrel::Game {

// A collectable of the level: it spins in place and is collected once by whatever first enters
// its trigger, which removes it, tells the board and plays its sound.
class Star : public Engine::Component {
public:
    // Degrees per second about the star's own up axis.
    static constexpr float SpinSpeed = 30.0f;

    std::shared_ptr<Engine::AudioClip> getStarSound;
    Engine::Event<> OnGetStar;

    bool collected() const { return _collected; }

    void Update() override;
    void OnTriggerEnter(Engine::Collider& other) override;

private:
    bool _collected = false;
};

}  // namespace Ondrel::Game
