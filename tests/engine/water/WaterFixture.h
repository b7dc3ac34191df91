/*
 * Gives water tests a scene with a pool, a way to put floating bodies in it and a way to run time
 * forward. SetUp makes the water before the test body runs, MakeBody assembles a body in the same
 * scene, and Steps advances everything together.
 */
#pragma once
#include <gtest/gtest.h>

#include "engine/core/LayerMask.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/water/MassFromVolume.h"
#include "engine/water/WaterObject.h"
#include "engine/water/WaterSurface.h"

// A scene with a calm 50 x 50 m pool whose surface is at y = 0.
class WaterFixture : public ::testing::Test {
protected:
    static constexpr float FluidDensity = 100.0f;

    void SetUp() override {
        // Named only if no slot holds the name yet, so a slot chosen elsewhere, such as 11 in
        // VehicleFixture, is kept.
        if (Engine::Layers::NameToLayer("Wave") < 0) Engine::Layers::SetName(9, "Wave");
        Engine::GameObject* go = scene.CreateGameObject("Water");
        go->transform()->SetPosition({0.0f, -5.0f, 0.0f});
        water = go->AddComponent<Engine::WaterSurface>();
        water->size = {50.0f, 10.0f, 50.0f};
    }

    // A floating body: collider made by addCollider, density ratio of the fluid's.
    template <typename AddCollider>
    Engine::Rigidbody* MakeBody(const char* name, glm::vec3 position, float ratio, AddCollider&& addCollider) {
        Engine::GameObject* go = scene.CreateGameObject(name);
        go->transform()->SetPosition(position);
        addCollider(go);
        auto* rb = go->AddComponent<Engine::Rigidbody>();
        auto* wo = go->AddComponent<Engine::WaterObject>();
        wo->fluidDensity = FluidDensity;
        // Comes last, when the collider is in place. A ratio of 0.5 gives a density of 50, and the
        // body floats half under.
        go->AddComponent<Engine::MassFromVolume>()->SetMassFromDensity(ratio * FluidDensity);
        return rb;
    }

    // 50 steps make one simulated second.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) scene.Tick(0.02f);
    }

    Engine::Scene scene;
    Engine::WaterSurface* water = nullptr;
};
