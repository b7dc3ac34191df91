#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <cstdlib>
#include <filesystem>

#include "domain/AccountManager.h"
#include "engine/assets/AssetKeys.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/framework/ComponentCache.h"
#include "engine/framework/FrameworkSingleton.h"
#include "engine/save/SaveStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiContentTypes.h"
#include "engine/ui/UiDrawList.h"
#include "game/ui/popups/PopupContentTypes.h"
#include "game/ui/popups/WinResult.h"
#include "tests/support/TempDir.h"
#include "widgets/WidgetContentTypes.h"
#include "widgets/popup/Popup.h"
#include "widgets/popup/PopupCanvas.h"

using namespace Engine;

namespace {

// The level selection's real content, loaded once, over a popup canvas; a player half-way through.
struct LevelSelection {
    // A run of its own, before the scene and gone after it: the screen size set here goes with it.
    EngineContext context;
    EngineContext::Installed installed{context};
    Scene scene;
    Transform* canvas = nullptr;
    AssetLoad<GameObject> load;
    TestSupport::TempDir temp{"bench-popups"};
    std::filesystem::path dataDir = temp.path();

    LevelSelection() {
        SaveStore::SetDataDirectory(dataDir);
        AssetKeys::SetContentRoot(ONDREL_BENCH_CONTENT_ROOT);
        UiContentTypes::Register();
        Ondrel::Widgets::WidgetContentTypes::Register();
        Ondrel::Game::UI::Popups::PopupContentTypes::Register();
        for (int level = 0; level < 17; ++level)
            Ondrel::Domain::AccountManager::Instance().Account().PassLevel(level, level % 4);
        Screen::SetSize(1920, 1080);
        GameObject* go = scene.CreateGameObject("PopupCanvas");
        go->AddComponent<Canvas>();
        go->AddComponent<RectTransform>()->StretchToParent();
        go->AddComponent<Ondrel::Widgets::Popup::PopupCanvas>();
        canvas = go->transform();
        load = Assets::Load("Assets/Ondrel/Prefabs/Popups/LevelSectionPopup.prefab");
    }
    ~LevelSelection() {
        Assets::UnloadAll();
        FrameworkSingletonBase::ResetAll();
        SaveStore::CloseDefault();
    }
};

// Opening the level selection once its content is loaded: the copy, its 35 level buttons set
// from the player record, and the first frame's layout and draw list; then it goes again.
void BM_LevelSelection_Open(benchmark::State& state) {
    LevelSelection s;
    if (!s.load) {
        state.SkipWithError("the level selection content did not load");
        return;
    }
    UiDrawList list;
    for (auto _ : state) {
        GameObject* copy = Instantiate(s.load.asset, s.canvas, true);
        s.scene.Tick(0.0f);  // Start: the items are made
        BuildUiDrawList(s.scene, list);
        benchmark::DoNotOptimize(list.quads.size());
        Object::Destroy(copy);
        s.scene.Tick(0.0f);
    }
}
BENCHMARK(BM_LevelSelection_Open)->Unit(benchmark::kMicrosecond);

// The win popup on the frame it opens, its content already read (every win after a session's
// first): the copy on the popup canvas, Show with the result and the frame that starts it, as a
// headless run has it (no drawing); then it goes again.
void BM_WinPopup_Open(benchmark::State& state) {
    LevelSelection s;
    const AssetLoad<GameObject> win = Assets::Load("Assets/Ondrel/Prefabs/Popups/WinPopup.prefab");
    if (!win) {
        state.SkipWithError("the win popup content did not load");
        return;
    }
    for (auto _ : state) {
        GameObject* copy = Instantiate(win.asset, s.canvas, true);
        auto* popup = ComponentCache::Get<Ondrel::Widgets::Popup::Popup>(copy);
        popup->Show(Ondrel::Game::UI::Popups::WinResult::Make(12.34f, 2, 3));
        s.scene.Tick(1.0f / 60.0f);
        Object::Destroy(copy);
        s.scene.Tick(0.0f);
    }
}
BENCHMARK(BM_WinPopup_Open)->Unit(benchmark::kMicrosecond);

// Reading the win popup's content, as a session's first win does before the copy is made.
void BM_WinPopup_Read(benchmark::State& state) {
    LevelSelection s;
    for (auto _ : state) {
        const AssetLoad<GameObject> win = Assets::Load("Assets/Ondrel/Prefabs/Popups/WinPopup.prefab");
        benchmark::DoNotOptimize(win.asset);
        Assets::Release(win.handle);
    }
}
BENCHMARK(BM_WinPopup_Read)->Unit(benchmark::kMicrosecond);

}  // namespace
