/*
 * Drives a wheeled vehicle with an on/off motor and reports how an attempt ends. SwitchMotor sets
 * the flag that FixedUpdate turns into motor or brake torque and Update into wheel smoke.
 * OnGameOver carries true for a trigger on the Win layer, and false for a collision with the Fail
 * layer, a fall out of the level or a stuck car; each case also switches the motor off. ResetCar
 * holds the car kinematic at its start, restores the wheel poses that Awake recorded, and releases
 * it after its waits, so Awake must have run first.
 */
#include "game/Car.h"

#include <algorithm>

#include "engine/async/Async.h"
#include "engine/audio/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/vehicle/WheelController.h"
#include "game/CarWheelContact.h"

namespace Ondrel::Game {

using namespace Engine;

void Car::Awake() {
    VehicleBase::Awake();
    Rigidbody* body = GetComponent<Rigidbody>();
    if (!body) body = gameObject()->AddComponent<Rigidbody>();
    _rigidbody = body;
    for (auto& wheel : wheels)
        if (wheel && !wheel->GetComponent<CarWheelContact>()) wheel->gameObject()->AddComponent<CarWheelContact>();
    _wheelPoses.clear();
    _groundClearance = 0.0f;
    for (auto& wheel : wheels) {
        // Poses are stored relative to the car so they can be rebuilt wherever it stands. A
        // missing wheel still gets an entry, which keeps the indices in step with wheels.
        _wheelPoses.push_back(wheel ? WheelPose{transform()->InverseTransformPoint(wheel->transform()->position()),
                                                glm::inverse(transform()->rotation()) * wheel->transform()->rotation()}
                                    : WheelPose{});
        // This is how far the lowest wheel reaches below the car's origin: radius 0.35 at local
        // height -0.2 gives 0.55.
        if (wheel) _groundClearance = std::max(_groundClearance, wheel->radius - _wheelPoses.back().position.y);
    }
}

void Car::SettleParts() {
    for (size_t i = 0; i < wheels.size() && i < _wheelPoses.size(); ++i) {
        WheelController* wheel = wheels[i].Get();
        if (!wheel) continue;
        const glm::vec3 position = transform()->TransformPoint(_wheelPoses[i].position);
        const glm::quat rotation = transform()->rotation() * _wheelPoses[i].rotation;
        // A wheel with its own body is placed through that body, and one without through its
        // transform.
        if (Rigidbody* body = wheel->body())
            body->Teleport(position, rotation);
        else
            wheel->transform()->SetPositionAndRotation(position, rotation);
    }
    if (_rigidbody) {
        // Speed left from the last attempt would otherwise carry on from the new position.
        _rigidbody->SetVelocity(glm::vec3(0.0f));
        _rigidbody->SetAngularVelocity(glm::vec3(0.0f));
    }
}

void Car::Start() {
    PlayEngine(IdleVolume, 0.3f);
    for (size_t i = 0; i < smokeParticles.size(); ++i) StopSmoke(i);
}

void Car::FixedUpdate() {
    VehicleBase::FixedUpdate();
    for (auto& wheel : wheels) {
        if (!wheel) continue;
        // Both torques are cleared first so that motor and brake do not act together; with the
        // motor off the wheels are braked, which holds a waiting car in place.
        wheel->brakeTorque = 0.0f;
        wheel->motorTorque = 0.0f;
        if (_motorRunning)
            wheel->motorTorque = maxMotorTorque;
        else
            wheel->brakeTorque = maxBrakeTorque;
    }
    Rigidbody* body = _rigidbody.Get();
    // A car held by ResetCar is kinematic, so it is not checked for falls or lack of headway.
    if (!body || body->isKinematic()) return;
    // A car thrown clear of the level (a blast, a fall past every surface) would fall for ever and
    // the attempt would never end: far below the water it counts as a loss, once per fall.
    const bool fallen = transform()->position().y < FallenHeight;
    if (fallen && !_fallen) {
        Log::Info("Car: fell out of the level at ({:.1f}, {:.1f})", transform()->position().x,
                  transform()->position().y);
        SwitchMotor(false).Forget();
        OnGameOver.Invoke(false);
    }
    // Remembering this step's state means the loss is reported only on the step that crosses the
    // height; the car must come back above it before another fall counts.
    _fallen = fallen;
    WatchProgress();
    const float f = std::clamp(velocityCorrectionFactor, 0.0f, 1.0f);
    glm::vec3 v = body->velocity();
    // A factor of 1 removes all sideways speed each step, while 0.25 turns a z speed of 2 into
    // 1.5.
    v.z -= v.z * f;
    body->SetVelocity(v);
}

void Car::StartWatch() {
    _bestX = transform()->position().x;
    _sinceHeadway = 0.0f;
    _overturnedFor = 0.0f;
}

void Car::WatchProgress() {
    // _stuck stays set until ResetCar clears it, so one attempt reports being stuck at most once.
    if (!_motorRunning || _stuck) return;
    const float x = transform()->position().x;
    // Only +X travel beyond the best point counts, so rocking back and forth does not restart the
    // timer. Slow creeping adds up, because _bestX stays put until the margin is passed.
    if (x > _bestX + Headway) {
        _bestX = x;
        _sinceHeadway = 0.0f;
    } else {
        _sinceHeadway += Time::fixedDeltaTime();
    }
    // One step back upright sets this to zero, so only an unbroken spell on the side or roof
    // reaches the limit.
    _overturnedFor = transform()->up().y < OverturnedUpY ? _overturnedFor + Time::fixedDeltaTime() : 0.0f;
    if (_sinceHeadway < stuckSeconds && _overturnedFor < overturnedSeconds) return;
    _stuck = true;
    Log::Info("Car: stuck at ({:.1f}, {:.1f}), {}", transform()->position().x, transform()->position().y,
              _overturnedFor >= overturnedSeconds ? "on its side or roof" : "no headway");
    SwitchMotor(false).Forget();
    OnGameOver.Invoke(false);
}

void Car::Update() {
    if (!_motorRunning) {
        for (size_t i = 0; i < smokeParticles.size(); ++i) StopSmoke(i);
        return;
    }
    for (size_t i = 0; i < wheels.size(); ++i) {
        WheelController* wheel = wheels[i].Get();
        // Smoke effects pair with wheels by index, and there may be fewer of them than wheels.
        ParticleSystem* smoke = i < smokeParticles.size() ? smokeParticles[i].Get() : nullptr;
        if (!wheel || !smoke) continue;
        if (wheel->isGrounded()) {
            smoke->transform()->SetPosition(wheel->groundContactPoint());
            // A stopped effect still counts as playing while its particles live: ask whether it emits.
            if (!smoke->isEmitting()) smoke->Play(true);
        } else {
            StopSmoke(i);
        }
    }
}

void Car::StopSmoke(size_t i) {
    ParticleSystem* smoke = smokeParticles[i].Get();
    if (smoke && smoke->isEmitting()) smoke->Stop(true, false);
}

void Car::OnDisable() {
    VehicleBase::OnDisable();
    for (auto& wheel : wheels) {
        if (!wheel) continue;
        // Leaves the wheels braked and straight, since the torques set in FixedUpdate are no
        // longer refreshed while the car is disabled.
        wheel->brakeTorque = maxBrakeTorque;
        wheel->motorTorque = 0.0f;
        wheel->steerAngle = 0.0f;
    }
}

void Car::SetStartPosition(const glm::vec3& position) {
    // ResetCar brings the car back to this position.
    _carStartPosition = position;
    transform()->SetPosition(position);
    if (_rigidbody) _rigidbody->SetKinematic(false);
}

Task<> Car::ResetCar(std::function<bool()> holdWhile) {
    // Each call takes a number, and after every wait an outdated one gives up. If call 1 is
    // waiting when call 2 starts, _resets becomes 2, so call 1 returns without releasing the car
    // and call 2 finishes the job.
    const uint64_t reset = ++_resets;
    for (auto& wheel : wheels) {
        if (!wheel) continue;
        wheel->brakeTorque = 0.0f;
        wheel->motorTorque = 0.0f;
        wheel->SetAngularVelocity(0.0f);
    }
    _motorRunning = false;
    _stuck = false;
    // Kinematic from here until the release below, so gravity and contacts cannot move the car
    // during the waits.
    if (_rigidbody) _rigidbody->SetKinematic(true);
    // Home at once, facing +X along the level: left where the attempt ended, the car would touch
    // what a new level copy built in this frame has there (a star past the goal). A jump home
    // seen as motion would hurl what it passes or lands on, the car's own wheels included.
    const glm::quat facing = Transform::FromEuler({0.0f, 90.0f, 0.0f});
    if (_rigidbody)
        _rigidbody->Teleport(_carStartPosition, facing);
    else
        transform()->SetPositionAndRotation(_carStartPosition, facing);
    SettleParts();
    co_await Async::EndOfFrame();
    if (reset != _resets) co_return;
    // An empty function means there is nothing further to wait for.
    if (holdWhile) {
        co_await Async::WaitWhile(std::move(holdWhile));
        if (reset != _resets) co_return;
    }
    // The next frame's end at the soonest: a wait made while ending a frame belongs to the
    // following one.
    co_await Async::EndOfFrame();
    if (reset != _resets) co_return;
    if (_rigidbody) _rigidbody->SetKinematic(false);
    // The held body's jump home reached the wheels through their hinges during the wait.
    SettleParts();
    PlayEngine(IdleVolume, 0.2f);
}

Task<> Car::SwitchMotor(bool motorRunning) {
    // The test must come before the flag is overwritten: only a change from off to on starts a new
    // watch, so repeating the call on a running motor does not extend the time allowed.
    if (motorRunning && !_motorRunning) StartWatch();
    _motorRunning = motorRunning;
    if (AudioManager* audio = AudioManager::Instance()) {
        // The old loop is stopped and awaited before PlayEngine starts the sound again at the new
        // volume.
        Task<> stopped = audio->Ambient().StopAsync(engineRunningSound, 0.0f);
        co_await stopped;
    }
    PlayEngine(motorRunning ? 1.0f : IdleVolume, 1.0f);
}

void Car::PlayEngine(float volume, float transition) {
    AudioManager* audio = AudioManager::Instance();
    if (!audio || !engineRunningSound) return;
    AudioConfig config;
    config.volume = volume;
    config.fadeIn = transition;
    config.spatialBlend = 0.0f;
    config.source = gameObject();
    audio->Ambient().Play(engineRunningSound, config);
}

void Car::OnTriggerEnter(Collider& other) {
    if (other.gameObject()->layer() != LayerMask::NameToLayer("Win")) return;
    SwitchMotor(false).Forget();
    OnGameOver.Invoke(true);
}

void Car::OnCollisionEnter(const Collision& collision) {
    // A collision may come without a game object, so that is checked before the layer is read.
    if (!collision.gameObject || collision.gameObject->layer() != LayerMask::NameToLayer("Fail")) return;
    SwitchMotor(false).Forget();
    OnGameOver.Invoke(false);
}

}  // namespace Ondrel::Game
