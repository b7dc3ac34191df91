#include <benchmark/benchmark.h>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"

using namespace Engine;

namespace {

struct Spinner : Component {
    float angle = 0.0f;
    void Update() override { angle += 90.0f * Time::deltaTime(); }
};

// One frame of a scene of 1,000 active objects, each with an Update and a running tween.
void BM_FrameThousandObjects(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < 1000; ++i) {
        GameObject* go = scene.CreateGameObject("o" + std::to_string(i));
        go->AddComponent<Spinner>();
        Tweens::LocalMoveY(go->transform(), 1.0f, 2.0f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
    }
    scene.Tick(1.0f / 60.0f);
    for (auto _ : state) scene.Tick(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameThousandObjects)->Unit(benchmark::kMicrosecond);

}  // namespace
