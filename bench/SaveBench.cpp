#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/save/SaveStore.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct BenchLevel {
    int level = 0;
    int star = 0;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(BenchLevel, level, star)
struct BenchAccount {
    int coin = 0;
    bool guide = true;
    std::vector<BenchLevel> saveLevels;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(BenchAccount, coin, guide, saveLevels)

// A store in a fresh directory of the system's temporary folder, removed afterwards.
struct TempStore {
    TestSupport::TempDir dir{"bench-save"};
    std::unique_ptr<Engine::SaveStore> store = std::make_unique<Engine::SaveStore>(dir / Engine::SaveStore::FileName);
};

BenchAccount FullAccount() {
    BenchAccount a;
    for (int i = 0; i < 35; ++i) a.saveLevels.push_back({i, 1 + i % 3});
    return a;
}

// One durable save (a transaction with a full sync): what a pause costs per key.
void BM_SaveStore_SaveInt(benchmark::State& state) {
    TempStore t;
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(t.store->Save("Guide", ++i).ok());
}
BENCHMARK(BM_SaveStore_SaveInt)->Unit(benchmark::kMicrosecond);

// The player record with all 35 levels passed.
void BM_SaveStore_SaveRecord(benchmark::State& state) {
    TempStore t;
    BenchAccount a = FullAccount();
    for (auto _ : state) {
        ++a.coin;
        benchmark::DoNotOptimize(t.store->Save("Account", a).ok());
    }
}
BENCHMARK(BM_SaveStore_SaveRecord)->Unit(benchmark::kMicrosecond);

void BM_SaveStore_LoadRecord(benchmark::State& state) {
    TempStore t;
    t.store->Save("Account", FullAccount());
    for (auto _ : state) benchmark::DoNotOptimize(t.store->Load<BenchAccount>("Account").has_value());
}
BENCHMARK(BM_SaveStore_LoadRecord)->Unit(benchmark::kMicrosecond);

// Opening the store at start-up, integrity check included.
void BM_SaveStore_Open(benchmark::State& state) {
    TempStore t;
    for (int i = 0; i < 50; ++i) t.store->Save("key" + std::to_string(i), i);
    const fs::path file = t.store->file();
    t.store.reset();
    for (auto _ : state) {
        Engine::SaveStore store(file);
        benchmark::DoNotOptimize(store.IsOpen());
    }
}
BENCHMARK(BM_SaveStore_Open)->Unit(benchmark::kMicrosecond);

}  // namespace
