/*
 * Compares the cached component look-up with the direct one on identical objects, and times one
 * signal sent to 1 or 8 receivers. The cache and the bus are reached through static calls, not
 * through the scene, so a benchmark that fills one of them empties it before returning.
 */
#include <benchmark/benchmark.h>

#include "engine/core/Scene.h"
#include "engine/framework/ComponentCache.h"
#include "engine/framework/SignalBus.h"

namespace {

struct BenchA : Engine::Component {};
struct BenchB : Engine::Component {};
struct BenchC : Engine::Component {};
struct BenchLabel : Engine::Component {};

// An object with a few components ahead of the one asked for, as a UI object has.
Engine::GameObject* MakeObject(Engine::Scene& scene) {
    Engine::GameObject* go = scene.CreateGameObject("Label");
    go->AddComponent<BenchA>();
    go->AddComponent<BenchB>();
    go->AddComponent<BenchC>();
    go->AddComponent<BenchLabel>();
    return go;
}

void BM_ComponentCache_Get(benchmark::State& state) {
    Engine::Scene scene;
    Engine::GameObject* go = MakeObject(scene);
    for (auto _ : state) benchmark::DoNotOptimize(Engine::ComponentCache::Get<BenchLabel>(go));
    // Emptied while the object still exists; the scene goes when the function returns.
    Engine::ComponentCache::Clear();
}
BENCHMARK(BM_ComponentCache_Get);

// The uncached look-up, for comparison.
void BM_GameObject_GetComponent(benchmark::State& state) {
    Engine::Scene scene;
    Engine::GameObject* go = MakeObject(scene);
    for (auto _ : state) benchmark::DoNotOptimize(go->GetComponent<BenchLabel>());
}
BENCHMARK(BM_GameObject_GetComponent);

// One signal to a number of receivers.
void BM_SignalBus_Emit(benchmark::State& state) {
    const int receivers = static_cast<int>(state.range(0));
    // Each element's address serves as one receiver's identity, so the vector gets its full size
    // first and never grows.
    std::vector<int> ids(static_cast<size_t>(receivers));
    int calls = 0;
    for (int& id : ids) Engine::SignalBus::Subscribe(&id, "GameNext", [&calls](const Engine::SignalArgs&) { ++calls; });
    for (auto _ : state) Engine::SignalBus::Emit("GameNext", nullptr);
    benchmark::DoNotOptimize(calls);
    // The handlers hold a reference to the local calls, so they must be gone before this function
    // returns.
    Engine::SignalBus::Clear();
}
BENCHMARK(BM_SignalBus_Emit)->Arg(1)->Arg(8);

}  // namespace
