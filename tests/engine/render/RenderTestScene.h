/*
 * Opens a window and builds a small scene before each test, then tears both down after it. A test
 * adds shapes through Mesh, ticks the scene so a frame is drawn, and compares the colours it reads
 * back with PixelAt. The raw pointers point into the scene and must not outlive it. A derived
 * fixture that overrides SetUp has to call this one first.
 */
#pragma once
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/WaterRenderer.h"
#include "engine/render/Window.h"

namespace Engine::Testing {

// An offscreen window and a scene with a camera at z = -10 looking along +Z and a sun light.
class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        WindowOptions o;
        o.offscreen = true;
        o.width = 640;
        o.height = 360;
        window = Window::Open(o);
        scene = std::make_unique<Scene>();
        render = &scene->System<RenderSystem>();
        GameObject* cam = scene->CreateGameObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        GameObject* sun = scene->CreateGameObject("Sun");
        sun->transform()->SetEulerAngles({50, 20, 0});
        light = sun->AddComponent<Light>();
    }
    void TearDown() override {
        // The scene goes first so that its objects and render system are destroyed while the
        // window still exists.
        scene.reset();
        window.reset();
    }
    MeshRenderer* Mesh(PrimitiveType type, glm::vec3 pos, glm::vec3 scale, glm::vec4 color, int layer = 0) {
        GameObject* go = scene->CreateGameObject("Mesh");
        go->SetLayer(layer);
        go->transform()->SetPosition(pos);
        go->transform()->SetLocalScale(scale);
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = type;
        r->material.color = color;
        return r;
    }
    // The pixel where a world point lands.
    glm::ivec4 PixelAt(glm::vec3 world) const {
        // The casts drop the fraction, so a point at x 320.7 reads pixel column 320.
        const glm::vec3 s = camera->WorldToScreenPoint(world);
        return glm::ivec4(window->ReadPixel(static_cast<int>(s.x), static_cast<int>(s.y)));
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<Scene> scene;
    RenderSystem* render = nullptr;
    Camera* camera = nullptr;
    Light* light = nullptr;
};

}  // namespace Engine::Testing
