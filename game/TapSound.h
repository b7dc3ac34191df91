#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Engine {
class AudioClip;
class Selectable;
}  // namespace Engine

namespace Ondrel::Game {

// Plays a short sound whenever a control of the interface takes a finger, so every button
// answers the touch; tray icons (the piece's own pick-up sound) and level tiles (their own
// click) are left to themselves.
class TapSound final : public Engine::Component {
public:
    std::shared_ptr<Engine::AudioClip> clip;

    void Awake() override;

private:
    void OnPressed(Engine::Selectable& control);

    Engine::Subscription _pressListener;
};

}  // namespace Ondrel::Game
