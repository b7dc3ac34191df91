#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/async/Task.h"
#include "engine/core/Event.h"
#include "engine/core/ObjectRef.h"
#include "engine/vehicle/VehicleBase.h"

namespace Engine {
class AudioClip;
class ParticleSystem;
class Rigidbody;
class WheelController;
}  // namespace Engine

namespace Ondrel::Game {

// The player's car: drives itself with a fixed motor torque while the motor runs and brakes
// otherwise, keeps to the X-Y plane by damping its Z velocity, and reports the end of an
// attempt: a "Win" trigger gives true, a contact with "Fail" gives false.
class Car final : public Engine::VehicleBase {
public:
    static constexpr float IdleVolume = 0.6f;  // engine sound volume (0-1) with the motor off
    // Below this height (m) the car is out of the level for good.
    static constexpr float FallenHeight = -20.0f;

    float maxBrakeTorque = 3000.0f;  // N*m per wheel with the motor off
    float maxMotorTorque = 1000.0f;  // N*m per wheel while the motor runs
    std::shared_ptr<Engine::AudioClip> engineRunningSound;
    // One smoke effect per wheel; entry i belongs to wheel i.
    std::vector<Engine::ObjectRef<Engine::ParticleSystem>> smokeParticles;
    // true = win, false = loss; listeners are added at run time.
    Engine::Event<bool> OnGameOver;
    // Share (0-1) of the Z velocity removed every physics step; values outside are clamped.
    float velocityCorrectionFactor = 0.9f;
    // While the motor runs, a car that gains no ground along the level for `stuckSeconds`, or
    // lies on its side or roof for `overturnedSeconds`, ends the attempt as lost: pinned, tipped
    // over or standing on a piece, it would otherwise keep the attempt going for ever.
    float stuckSeconds = 6.0f;
    float overturnedSeconds = 2.0f;
    static constexpr float Headway = 0.1f;         // metres along +X that count as progress
    static constexpr float OverturnedUpY = 0.35f;  // the car's up axis this low: on its side or roof

    // Stores the start, moves the car there and makes it dynamic; rotation and velocity stay.
    void SetStartPosition(const glm::vec3& position);
    // Holds the car (kinematic, motor off) and puts it back at its start, facing along the level,
    // at once; lets it go at the end of the next frame or later, once `holdWhile` (when given) no
    // longer holds. A newer reset takes over from one still in flight.
    Engine::Task<> ResetCar(std::function<bool()> holdWhile = {});
    // Switches the motor; the next physics step already drives or brakes accordingly.
    Engine::Task<> SwitchMotor(bool motorRunning);

    // How far the car's origin stands above the lowest point of its wheels when it rests on
    // level ground: a car placed with its origin on a surface would start inside it.
    float GroundClearance() const { return _groundClearance; }
    bool motorRunning() const { return _motorRunning; }
    // The last loss it reported was the car being stuck or overturned; cleared by a reset.
    bool stuck() const { return _stuck; }
    const glm::vec3& carStartPosition() const { return _carStartPosition; }
    Engine::Rigidbody* rigidbody() const { return _rigidbody.Get(); }

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDisable() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnCollisionEnter(const Engine::Collision& collision) override;

private:
    void PlayEngine(float volume, float transition);
    void StopSmoke(size_t i);
    // Puts the wheels back where they were built on the body and stops every part, so that a
    // car moved while held keeps none of the jump as speed.
    void SettleParts();

    Engine::ObjectRef<Engine::Rigidbody> _rigidbody;
    bool _motorRunning = false;
    bool _fallen = false;
    bool _stuck = false;
    float _bestX = 0.0f;          // furthest along +X since the motor last started
    float _sinceHeadway = 0.0f;   // seconds of driving since that
    float _overturnedFor = 0.0f;  // seconds spent on its side or roof while driving
    void StartWatch();
    void WatchProgress();
    glm::vec3 _carStartPosition{0.0f};
    struct WheelPose {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    std::vector<WheelPose> _wheelPoses;  // local to the car, as built
    float _groundClearance = 0.0f;
    uint64_t _resets = 0;  // counts resets, so that one overtaken by a newer one stops
};

}  // namespace Ondrel::Game
