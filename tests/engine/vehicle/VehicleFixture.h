#pragma once
#include <gtest/gtest.h>

#include "engine/core/LayerMask.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/VehicleBase.h"
#include "engine/vehicle/WheelController.h"
#include "engine/water/MassFromVolume.h"
#include "engine/water/WaterObject.h"
#include "engine/water/WaterSurface.h"
#include "tests/support/CarFrame.h"

// A toy car as the game drives one: the same torque on every wheel each step (motor or brake)
// and most of its sideways (Z) velocity taken away.
class ToyCar : public Engine::VehicleBase {
public:
    void OnDisable() override {
        VehicleBase::OnDisable();
        for (auto& w : wheels) w->brakeTorque = maxBrakeTorque;
    }

    bool motorRunning = false;
    float maxMotorTorque = 1000.0f;
    float maxBrakeTorque = 3000.0f;
    bool keepInPlane = true;

    void FixedUpdate() override {
        VehicleBase::FixedUpdate();
        for (auto& w : wheels) {
            w->motorTorque = motorRunning ? maxMotorTorque : 0.0f;
            w->brakeTorque = motorRunning ? 0.0f : maxBrakeTorque;
        }
        if (Engine::Rigidbody* rb = vehicleBody(); rb && keepInPlane) {
            glm::vec3 v = rb->velocity();
            v.z *= 0.1f;
            rb->SetVelocity(v);
        }
    }
};

class VehicleFixture : public ::testing::Test {
protected:
    static constexpr float FluidDensity = 100.0f;
    static constexpr float WheelRadius = 0.24f;

    void SetUp() override {
        const char* names[] = {"Ground", "Car", "Wheel", "Wave"};
        for (int i = 0; i < 4; ++i)
            if (Engine::Layers::NameToLayer(names[i]) < 0) Engine::Layers::SetName(8 + i, names[i]);
    }

    // A static box whose top face is at `top`, spanning x0..x1 and z -2..2.
    Engine::GameObject* Ground(float x0, float x1, float top) {
        Engine::GameObject* go = S().CreateGameObject("Ground");
        go->SetLayer(Engine::Layers::NameToLayer("Ground"));
        go->transform()->SetPosition({0.5f * (x0 + x1), top - 0.5f, 0.0f});
        go->AddComponent<Engine::BoxCollider>()->size = {x1 - x0, 1.0f, 4.0f};
        return go;
    }

    // Calm water 40 m wide with its surface at y = 0.
    void Water() {
        Engine::GameObject* go = S().CreateGameObject("Water");
        go->transform()->SetPosition({0.0f, -2.0f, 0.0f});
        go->AddComponent<Engine::WaterSurface>()->size = {40.0f, 4.0f, 40.0f};
    }

    // A floating board 1.6 m along X, 0.2 m thick and 1 m deep, half as dense as the water,
    // held in the X-Y plane.
    Engine::Rigidbody* Board(glm::vec3 position) {
        Engine::GameObject* go = S().CreateGameObject("Board");
        go->transform()->SetPosition(position);
        go->AddComponent<Engine::BoxCollider>()->size = {1.6f, 0.2f, 1.0f};
        auto* rb = go->AddComponent<Engine::Rigidbody>();
        rb->SetConstraints(Engine::RigidbodyConstraints::FreezePositionZ |
                           Engine::RigidbodyConstraints::FreezeRotationX |
                           Engine::RigidbodyConstraints::FreezeRotationY);
        auto* wo = go->AddComponent<Engine::WaterObject>();
        wo->fluidDensity = FluidDensity;
        go->AddComponent<Engine::MassFromVolume>()->SetMassFromDensity(0.5f * FluidDensity);
        return rb;
    }

    // A car facing +X (a quarter turn about Y) whose wheels rest on y = groundTop at x.
    ToyCar* Car(float x, float groundTop) {
        TestSupport::CarFrameOptions options;
        options.layer = Engine::Layers::NameToLayer("Car");
        options.wheel = [](Engine::WheelController& w) { w.radius = WheelRadius; };
        Engine::GameObject* go = TestSupport::CarFrame(S(), {x, groundTop + WheelRadius + 0.1f, 0.0f}, options);
        return go->AddComponent<ToyCar>();
    }

    float CarMass(ToyCar* car) {
        float m = car->vehicleBody()->mass();
        for (auto& w : car->wheels) m += w->body()->mass();
        return m;
    }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) S().Tick(0.02f);
    }

    // The scene the builders fill: the fixture's own, or one a test makes fresh.
    Engine::Scene& S() { return _current ? *_current : scene; }
    void Use(Engine::Scene* s) {
        _current = s;
        if (s) s->MakeActive();
    }

    Engine::Scene scene;

private:
    Engine::Scene* _current = nullptr;
};
