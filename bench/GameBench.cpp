#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/assets/AssetKeys.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ProjectSettings.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/framework/FrameworkSingleton.h"
#include "engine/framework/SignalBus.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsContentTypes.h"
#include "engine/save/SaveStore.h"
#include "engine/ui/UiContentTypes.h"
#include "engine/vehicle/VehicleContentTypes.h"
#include "game/ContentTypes.h"
#include "game/Game.h"
#include "game/GameContentTypes.h"
#include "platform/Services.h"
#include "tests/support/TempDir.h"
#include "widgets/WidgetContentTypes.h"

using namespace Engine;

namespace {

// The controller over the tests' stand-in level, in a scene with `colliders` colliders that have
// no material of their own, half of them active; or, with `level` (0-34), over that real level.
struct ResetScene {
    Scene scene;
    Ondrel::Game::Game* game = nullptr;
    TestSupport::TempDir temp{"bench-game"};
    std::filesystem::path dataDir = temp.path();

    explicit ResetScene(int colliders, int level = -1) {
        SaveStore::SetDataDirectory(dataDir);
        const std::filesystem::path root = ONDREL_BENCH_CONTENT_ROOT;
        AssetKeys::SetContentRoot(level < 0 ? root / "tests/game/fixtures" : root);
        UiContentTypes::Register();
        PhysicsContentTypes::Register();
        VehicleContentTypes::Register();
        Ondrel::Widgets::WidgetContentTypes::Register();
        Ondrel::Game::GameContentTypes::Register();
        if (level >= 0) {
            Ondrel::Game::ContentTypes::RegisterAll();
            ProjectSettings::Reset();
            ProjectSettings::Load();
        }
        Log::SetConsole(false);  // every reset logs its level; the terminal is not what is measured
        for (int i = 0; i < colliders; ++i) {
            GameObject* go = scene.CreateGameObject("Prop" + std::to_string(i), nullptr, i % 2 == 0);
            go->transform()->SetPosition({static_cast<float>(i % 40), static_cast<float>(i / 40), 0.0f});
            go->AddComponent<BoxCollider>();
        }
        GameObject* go = scene.CreateGameObject("Game", nullptr, false);
        game = go->AddComponent<Ondrel::Game::Game>();
        game->globalPhysicMaterial = std::make_shared<PhysicMaterial>();
        if (level >= 0) game->currentLevel = level;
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
        ProjectSettings::Reset();
        Log::SetConsole(true);
    }
    // Frames until the new copy is in play, and the one in which the old copy goes (destroys
    // take effect at the end of a frame; without it every copy would stay in the scene).
    bool WaitForBoard() {
        for (int i = 0; i < 100000 && !game->gameLevel(); ++i) scene.Tick(0.001f);
        scene.Tick(0.0f);
        return game->gameLevel() != nullptr;
    }
};

// One reset control press until the fresh level copy is in play: the old copy destroyed and
// released, the loaded template copied, the board set up and the collider pass over the scene,
// and the frame that takes the old copy away.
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

// The same press on a real level (numbered as the player sees it): the game's first level,
// whose template is fetched ahead, or (chosen 1) a level chosen from the level selection.
void BM_GameLevelResetReal(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0)) - 1;
    const bool chosen = state.range(1) != 0;
    ResetScene s(0, chosen ? Ondrel::Game::Game::LastLevel - level : level);
    if (chosen) {
        s.game->currentLevel = level;
        s.game->OnClickReset();
        s.WaitForBoard();
    }
    if (!s.game->gameLevel()) {
        state.SkipWithError("the level did not come into play");
        return;
    }
    for (auto _ : state) {
        const auto* before = s.game->gameLevel();
        s.game->OnClickReset();
        if (!s.WaitForBoard() || s.game->gameLevel() == before) {
            state.SkipWithError("no new level copy arrived");
            break;
        }
    }
    state.counters["objects"] = static_cast<double>(s.scene.objectCount());
}
BENCHMARK(BM_GameLevelResetReal)
    ->ArgNames({"level", "chosen"})
    ->Args({1, 0})
    ->Args({12, 0})
    ->Args({35, 0})
    ->Args({12, 1})
    ->Args({35, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
