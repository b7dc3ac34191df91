#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/assets/AssetKeys.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/framework/FrameworkSingleton.h"
#include "engine/framework/SignalBus.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/save/SaveStore.h"
#include "engine/ui/UiTypes.h"
#include "engine/vehicle/VehicleTypes.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "platform/Services.h"
#include "tests/support/TempDir.h"
#include "widgets/WidgetTypes.h"

using namespace Engine;

namespace {

// The controller over the tests' stand-in level, in a scene with `colliders` colliders that have
// no material of their own, half of them active.
struct ResetScene {
    Scene scene;
    Ondrel::Game::Game* game = nullptr;
    TestSupport::TempDir temp{"bench-game"};
    std::filesystem::path dataDir = temp.path();

    explicit ResetScene(int colliders) {
        SaveStore::SetDataDirectory(dataDir);
        AssetKeys::SetContentRoot(std::filesystem::path(ONDREL_BENCH_CONTENT_ROOT) / "tests/game/fixtures");
        UiTypes::Register();
        PhysicsTypes::Register();
        VehicleTypes::Register();
        Ondrel::Widgets::WidgetTypes::Register();
        Ondrel::Game::GameTypes::Register();
        Log::SetConsole(false);  // every reset logs its level; the terminal is not what is measured
        for (int i = 0; i < colliders; ++i) {
            GameObject* go = scene.CreateGameObject("Prop" + std::to_string(i), nullptr, i % 2 == 0);
            go->transform()->SetPosition({static_cast<float>(i % 40), static_cast<float>(i / 40), 0.0f});
            go->AddComponent<BoxCollider>();
        }
        GameObject* go = scene.CreateGameObject("Game", nullptr, false);
        game = go->AddComponent<Ondrel::Game::Game>();
        game->globalPhysicMaterial = std::make_shared<PhysicMaterial>();
        go->SetActive(true);
        SignalBus::Emit("GameRestart");
        WaitForBoard();
    }
    ~ResetScene() {
        scene.Clear();
        SignalBus::Clear();
        Assets::UnloadAll();
        FrameworkSingletonBase::ResetAll();
        Ondrel::Platform::Services::Reset();
        SaveStore::CloseDefault();
        Log::SetConsole(true);
    }
    bool WaitForBoard() {
        for (int i = 0; i < 100000 && !game->gameLevel(); ++i) scene.Tick(0.001f);
        return game->gameLevel() != nullptr;
    }
};

// One reset control press until the fresh level copy is in play: the old copy destroyed and
// released, the loaded template copied, the board set up and the collider pass over the scene.
void BM_GameLevelReset(benchmark::State& state) {
    ResetScene s(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        s.game->OnClickReset();
        if (!s.WaitForBoard()) {
            state.SkipWithError("the level copy did not arrive");
            break;
        }
    }
}
BENCHMARK(BM_GameLevelReset)->Arg(0)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace
