/*
 * Passes a wheel's collision to the Car found from the wheel's parent upward; with no parent or no
 * Car, the contact is dropped.
 */
#include "game/CarWheelContact.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/Car.h"

namespace Ondrel::Game {

void CarWheelContact::OnCollisionEnter(const Engine::Collision& collision) {
    Engine::Transform* parent = transform()->parent();
    if (Car* car = parent ? parent->gameObject()->GetComponentInParent<Car>() : nullptr)
        car->OnCollisionEnter(collision);
}

}  // namespace Ondrel::Game
