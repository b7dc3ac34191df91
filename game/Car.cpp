#include "game/Car.h"

namespace Ondrel::Game {

void Car::SetStartPosition(const glm::vec3& position) { _carStartPosition = position; }
Engine::Task<> Car::ResetCar() { co_return; }
Engine::Task<> Car::SwitchMotor(bool motorRunning) {
    _motorRunning = motorRunning;
    co_return;
}
void Car::Awake() { VehicleBase::Awake(); }
void Car::Start() {}
void Car::FixedUpdate() { VehicleBase::FixedUpdate(); }
void Car::Update() {}
void Car::OnDisable() { VehicleBase::OnDisable(); }
void Car::OnTriggerEnter(Engine::Collider&) {}
void Car::OnCollisionEnter(const Engine::Collision&) {}
void Car::PlayEngine(float, float) {}
void Car::StopSmoke(size_t) {}

}  // namespace Ondrel::Game
