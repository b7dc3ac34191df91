#pragma once
#include <functional>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/WheelController.h"

namespace TestSupport {

// The toy car of the engine and game tests and the benchmarks: a 0.5 x 0.2 x 0.9 m chassis
// facing +X (a quarter turn about Y) at `position`, with four wheels 0.3 m out to each side and
// end and 0.1 m below its centre. `wheel` sets each wheel up as it is added; the caller adds the
// vehicle component. Built as `active` says (inactive, to finish it before it wakes).
struct CarFrameOptions {
    float massKg = 6.0f;
    int layer = -1;  // none: the default layer
    bool active = true;
    bool wheels = true;
    std::function<void(Engine::WheelController&)> wheel;
};

inline Engine::GameObject* CarFrame(Engine::Scene& scene, glm::vec3 position, const CarFrameOptions& options = {}) {
    Engine::GameObject* go = scene.CreateGameObject("Car", nullptr, options.active);
    if (options.layer >= 0) go->SetLayer(options.layer);
    go->transform()->SetPosition(position);
    go->transform()->SetEulerAngles({0.0f, 90.0f, 0.0f});
    go->AddComponent<Engine::BoxCollider>()->size = {0.5f, 0.2f, 0.9f};
    go->AddComponent<Engine::Rigidbody>()->SetMass(options.massKg);
    if (options.wheels)
        for (float side : {-0.3f, 0.3f})
            for (float end : {-0.3f, 0.3f}) {
                Engine::GameObject* w = scene.CreateGameObject("Wheel", go->transform());
                w->transform()->SetLocalPosition({side, -0.1f, end});
                auto* controller = w->AddComponent<Engine::WheelController>();
                if (options.wheel) options.wheel(*controller);
            }
    return go;
}

}  // namespace TestSupport
