/*
 * Shared fixture for the physics tests: it owns a scene, makes its physics world at once and
 * offers one-line helpers for common bodies. Positions are centres and box sizes are full edge
 * lengths. The returned pointers belong to the scene and are of no use after it is gone.
 */
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace Engine::Testing {

// A scene with helpers to place static and moving boxes and spheres, stepped one fixed step per
// frame.
class PhysicsTestScene {
public:
    Scene scene;
    // Initialised from scene, so scene has to stay declared above it.
    PhysicsWorld& world = scene.System<PhysicsWorld>();

    // Static because it has a collider and no Rigidbody.
    GameObject* StaticBox(const glm::vec3& pos, const glm::vec3& size, const char* name = "ground") {
        GameObject* go = scene.CreateGameObject(name);
        go->transform()->SetPosition(pos);
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }
    Rigidbody* DynamicBox(const glm::vec3& pos, const glm::vec3& size = glm::vec3(1.0f), float mass = 1.0f,
                          const char* name = "box") {
        GameObject* go = scene.CreateGameObject(name);
        go->transform()->SetPosition(pos);
        go->AddComponent<BoxCollider>()->size = size;
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        return rb;
    }
    Rigidbody* DynamicSphere(const glm::vec3& pos, float radius = 0.5f, float mass = 1.0f, const char* name = "ball") {
        GameObject* go = scene.CreateGameObject(name);
        go->transform()->SetPosition(pos);
        go->AddComponent<SphereCollider>()->radius = radius;
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        return rb;
    }
    // One frame holding exactly one physics step.
    void Step(int steps = 1) {
        // The frame time equals the fixed step, so steps convert directly to time: Step(50) is one
        // second.
        for (int i = 0; i < steps; ++i) scene.Tick(0.02f);
    }
};

}  // namespace Engine::Testing
