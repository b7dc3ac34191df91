#pragma once
#include "engine/core/Component.h"

namespace Ondrel::Game {

// Sits on each wheel of a Car: the wheels are bodies of their own, so their contacts reach the
// car through this (a wheel landing on a "Fail" surface loses like the body touching it).
class CarWheelContact : public Engine::Component {
public:
    void OnCollisionEnter(const Engine::Collision& collision) override;
};

}  // namespace Ondrel::Game
