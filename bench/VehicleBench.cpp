#include <benchmark/benchmark.h>

#include "engine/core/LayerMask.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/VehicleBase.h"
#include "engine/vehicle/WheelController.h"
#include "tests/support/CarFrame.h"

using namespace Engine;

// One physics step of a four-wheeled car driving at its top speed on flat ground: the car body,
// four wheel bodies on motorised hinges, ground probes and the contacts under the wheels.
static void BM_CarDrivingStep(benchmark::State& state) {
    for (const char* n : {"Ground", "Car", "Wheel"})
        if (Layers::NameToLayer(n) < 0)
            for (int l = 8; l < 32; ++l)
                if (Layers::Name(l).empty()) {
                    Layers::SetName(l, n);
                    break;
                }
    Scene scene;
    scene.MakeActive();
    GameObject* ground = scene.CreateGameObject("Ground");
    ground->transform()->SetPosition({0.0f, -0.5f, 0.0f});
    ground->AddComponent<BoxCollider>()->size = {100.0f, 1.0f, 4.0f};
    TestSupport::CarFrameOptions options;
    options.wheel = [](WheelController& w) { w.motorTorque = 1000.0f; };
    GameObject* car = TestSupport::CarFrame(scene, {-45.0f, 0.34f, 0.0f}, options);
    car->AddComponent<VehicleBase>();
    scene.RunFrames(100, 0.02f);  // up to speed
    for (auto _ : state) scene.Tick(0.02f);
    state.counters["speed"] = static_cast<double>(car->GetComponent<Rigidbody>()->velocity().x);
    state.counters["x"] = static_cast<double>(car->transform()->position().x);
    state.counters["y"] = static_cast<double>(car->transform()->position().y);
}
// A fixed count keeps the car on its road (a modest one: GJK contacts lose precision on boxes
// hundreds of metres long).
BENCHMARK(BM_CarDrivingStep)->Unit(benchmark::kMicrosecond)->Iterations(1200);
