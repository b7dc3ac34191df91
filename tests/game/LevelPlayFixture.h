/*
 * Builds a small water level in code for each test, with helpers that put blocks, boards and toy
 * cars into it. SetUp has to run first, because it names the layers and fills the camera and audio
 * pointers the helpers use. A test then advances the scene in fixed ticks and checks transforms or
 * recorded audio requests. The derived fixture also points asset loading at the repository and
 * undoes that at teardown.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetKeys.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioManager.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/vehicle/WheelController.h"
#include "engine/water/MassFromVolume.h"
#include "engine/water/WaterObject.h"
#include "engine/water/WaterSurface.h"
#include "game/Car.h"
#include "game/ContentTypes.h"
#include "game/FloatObject.h"
#include "game/LevelPlayContentTypes.h"
#include "tests/support/CarFrame.h"

namespace Ondrel::Game::Testing {

// A side-view level in code: calm water with its surface at y = 0, an orthographic camera
// looking along +Z at the X-Y plane, a drag surface at z = 0 on "Ignore Raycast", the game's
// layers, and a silent audio device that records what was played.
class LevelPlayFixture : public ::testing::Test {
protected:
    void SetUp() override {
        LevelPlayContentTypes::Register();
        // Layer names outlast a single test, so a name gets a slot only when the lookup finds
        // none. With slots 8 and up still unnamed, Ground gets 8, Obstacle 9 and so on to Fail at
        // 15.
        for (const char* name : {"Ground", "Obstacle", "Prop", "Car", "Wheel", "Wave", "Win", "Fail"})
            if (Engine::Layers::NameToLayer(name) < 0) Engine::Layers::SetName(FreeLayer(), name);
        auto backend = std::make_unique<Engine::NullAudioBackend>();
        // The raw pointer is taken before the move hands ownership to AudioManager; afterwards
        // backend is empty and audio only borrows the device.
        audio = backend.get();
        Engine::AudioManager::Start(std::move(backend));
        Engine::Log::SetConsole(false);

        Engine::GameObject* water = scene.CreateGameObject("Water");
        // The volume is 10 high and centred at -5, so it reaches from y = -10 up to the surface at
        // y = 0.
        water->transform()->SetPosition({0.0f, -5.0f, 0.0f});
        water->AddComponent<Engine::WaterSurface>()->size = {40.0f, 10.0f, 10.0f};

        Engine::GameObject* cam = scene.CreateGameObject("Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0.0f, 0.0f, -20.0f});
        camera = cam->AddComponent<Engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 10.0f;

        Engine::GameObject* drag = scene.CreateGameObject("DragSurface");
        drag->SetLayer(Engine::Layers::NameToLayer("Ignore Raycast"));
        drag->transform()->SetPosition({0.0f, 0.0f, 0.0f});
        auto* surface = drag->AddComponent<Engine::BoxCollider>();
        // Covers x from -30 to 30 and y from -20 to 20, and is so thin that a hit lies within
        // 0.005 of z = 0. As a trigger it does not block pieces that cross the plane.
        surface->size = {60.0f, 40.0f, 0.01f};
        surface->isTrigger = true;
    }

    // Takes the lowest unnamed slot from 8 up, or gives -1 when all of those are named.
    static int FreeLayer() {
        for (int i = 8; i < Engine::Layers::Count; ++i)
            if (Engine::Layers::Name(i).empty()) return i;
        return -1;
    }
    static int Layer(const char* name) { return Engine::Layers::NameToLayer(name); }

    static std::shared_ptr<Engine::AudioClip> Clip(const std::string& name) {
        return Engine::AudioClip::FromSamples(name, 22050, 1, std::vector<int16_t>(2205, 1000));
    }

    // Where a world point on z = 0 shows on the screen.
    glm::vec2 ScreenOf(glm::vec3 world) const { return glm::vec2(camera->WorldToScreenPoint(world)); }

    // A static box on a layer.
    Engine::GameObject* Block(const char* layer, glm::vec3 center, glm::vec3 size, bool trigger = false) {
        Engine::GameObject* go = scene.CreateGameObject(layer);
        go->SetLayer(Layer(layer));
        go->transform()->SetPosition(center);
        auto* box = go->AddComponent<Engine::BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return go;
    }

    // A floating board 1.6 x 0.2 x 1 m held in the X-Y plane, as the level content makes them.
    FloatObject* Board(glm::vec3 position, Engine::Transform* parent = nullptr) {
        Engine::GameObject* go = scene.CreateGameObject("Board", parent);
        go->transform()->SetPosition(position);
        go->AddComponent<Engine::BoxCollider>()->size = {1.6f, 0.2f, 1.0f};
        auto* rb = go->AddComponent<Engine::Rigidbody>();
        // Movement in X and Y and rotation about Z stay free, so the board can bob, drift and tilt
        // within the plane.
        rb->SetConstraints(Engine::RigidbodyConstraints::FreezePositionZ |
                           Engine::RigidbodyConstraints::FreezeRotationX |
                           Engine::RigidbodyConstraints::FreezeRotationY);
        go->AddComponent<Engine::WaterObject>();
        go->AddComponent<Engine::MassFromVolume>();
        auto* fo = go->AddComponent<FloatObject>();
        fo->fallInWaterSound = Clip("splash");
        fo->collisionSound = Clip("knock");
        return fo;
    }

    // A toy car facing +X whose wheels rest on y = at.y, with a smoke effect per wheel.
    Car* ToyCar(glm::vec3 at, bool withWheels = true) {
        constexpr float wheelRadius = 0.24f;
        std::vector<Engine::ObjectRef<Engine::ParticleSystem>> smoke;
        TestSupport::CarFrameOptions options;
        options.layer = Layer("Car");
        // Built inactive, so that the sound and smoke are already set when SetActive(true) below
        // first makes the car active.
        options.active = false;
        options.wheels = withWheels;
        options.wheel = [&](Engine::WheelController& w) {
            w.radius = wheelRadius;
            // The list is filled through the reference while CarFrame runs, so it is copied to the
            // car only afterwards.
            smoke.emplace_back(scene.CreateGameObject("Smoke")->AddComponent<Engine::ParticleSystem>());
        };
        Engine::GameObject* go = TestSupport::CarFrame(scene, at + glm::vec3(0.0f, wheelRadius + 0.1f, 0.0f), options);
        Car* car = go->AddComponent<Car>();
        car->engineRunningSound = Clip("engine_loop");
        car->smokeParticles = smoke;
        go->SetActive(true);
        return car;
    }

    // Covers everything since SetUp or the last ClearRequests on the device, not just the latest
    // tick.
    std::vector<Engine::AudioRequest> Played(const std::string& clip) const {
        return audio->RequestsOf(Engine::AudioRequest::Kind::Play, clip);
    }

    // A tick is 0.02 s, so Steps(50) is one second of scene time.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) scene.Tick(0.02f);
    }

    Engine::Scene scene;
    Engine::Camera* camera = nullptr;
    Engine::NullAudioBackend* audio = nullptr;
};

// The same level with the game's own content (car, pieces, level pieces) loadable by key from
// the repository.
class GameContentFixture : public LevelPlayFixture {
protected:
    void SetUp() override {
        LevelPlayFixture::SetUp();
        ContentTypes::RegisterAll();
        const char* source = std::getenv("ONDREL_SOURCE_DIR");
        Engine::AssetKeys::SetContentRoot(source ? source : ".");
    }
    // The content root is shared by the whole process, so it is put back for the next test, after
    // the scene has been emptied.
    void TearDown() override {
        scene.Clear();
        Engine::AssetKeys::SetContentRoot(".");
        LevelPlayFixture::TearDown();
    }
};

}  // namespace Ondrel::Game::Testing
