/*
 * Times the UI on a grid of 35 items: building the draw list, casting a ray at one point, and the
 * frames of a tap; drawing text into pixels is timed by itself. Each grid bench builds its own
 * LevelGrid, whose constructor ends with one frame, so the timed loops start from a scene that has
 * already run once. The screen size lives in the grid's own context, so a bench leaves none of it
 * to the next.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/EngineContext.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiDrawList.h"

using namespace Engine;

namespace {

// A level-selection-sized screen: 35 buttons in a grid, each with a background, a number and
// three star images.
struct LevelGrid {
    // A run of its own, before the scene and gone after it: the screen size set here goes with it.
    EngineContext context;
    EngineContext::Installed installed{context};
    Scene scene;
    LevelGrid() {
        Screen::SetSize(1920, 1080);
        GameObject* root = scene.CreateGameObject("Canvas");
        root->AddComponent<RectTransform>();
        root->AddComponent<Canvas>();
        GameObject* grid = scene.CreateGameObject("Grid", root->transform());
        grid->AddComponent<RectTransform>()->sizeDelta = {1400, 900};
        auto* layout = grid->AddComponent<GridLayoutGroup>();
        // Seven columns take 7 * 180 + 6 * 20 = 1380 of the 1400 width, and five rows take 5 * 160
        // + 4 * 20 = 880 of the 900 height, so all 35 items fit.
        layout->cellSize = {180, 160};
        layout->spacing = {20, 20};
        for (int i = 0; i < 35; ++i) {
            GameObject* item = scene.CreateGameObject("Item", grid->transform());
            item->AddComponent<RectTransform>();
            item->AddComponent<Image>()->cornerRadius = 16;
            item->AddComponent<Button>();
            GameObject* label = scene.CreateGameObject("Number", item->transform());
            label->AddComponent<RectTransform>()->sizeDelta = {160, 80};
            auto* text = label->AddComponent<TextLabel>();
            text->SetText(std::to_string(i + 1));
            // The number and the stars opt out of raycasts, which leaves the item's background
            // image as the target for its button.
            text->raycastTarget = false;
            for (int s = 0; s < 3; ++s) {
                GameObject* star = scene.CreateGameObject("Star", item->transform());
                auto* r = star->AddComponent<RectTransform>();
                r->sizeDelta = {40, 40};
                // The stars sit at x = -50, 0 and 50; at 40 wide they leave gaps of 10.
                r->anchoredPosition = {-50.0f + 50.0f * static_cast<float>(s), -50.0f};
                star->AddComponent<Image>()->raycastTarget = false;
            }
        }
        scene.RunFrames(1);
    }
};

void BM_UiDrawList_LevelGrid(benchmark::State& state) {
    LevelGrid g;
    UiDrawList list;
    BuildUiDrawList(g.scene, list);  // text rasterised once, then cached
    for (auto _ : state) {
        // The same list is passed in each time, so storage it already holds can be used again.
        BuildUiDrawList(g.scene, list);
        benchmark::DoNotOptimize(list.quads.data());
    }
    state.counters["quads"] = static_cast<double>(list.quads.size());
}
BENCHMARK(BM_UiDrawList_LevelGrid);

void BM_UiRaycast_LevelGrid(benchmark::State& state) {
    LevelGrid g;
    EventSystem& es = g.scene.System<EventSystem>();
    // The point is the middle of the 1920 by 1080 screen.
    for (auto _ : state) benchmark::DoNotOptimize(es.RaycastAll({960, 540}));
}
BENCHMARK(BM_UiRaycast_LevelGrid);

void BM_UiTapFrame_LevelGrid(benchmark::State& state) {
    LevelGrid g;
    InputSystem& input = g.scene.System<InputSystem>();
    // Press and release each get a frame of their own, so the reported time covers two frames, not
    // one.
    for (auto _ : state) {
        input.PointerDown(0, {960, 540});
        g.scene.Tick(1.0f / 60.0f);
        input.PointerUp(0, {960, 540});
        g.scene.Tick(1.0f / 60.0f);
    }
}
BENCHMARK(BM_UiTapFrame_LevelGrid);

void BM_TextRasterize_48px(benchmark::State& state) {
    Text text;
    int n = 0;
    for (auto _ : state) {
        text.SetText("Level " + std::to_string(++n));  // a new string every time: no cache hit
        benchmark::DoNotOptimize(text.Rasterize(48, 0));
    }
}
BENCHMARK(BM_TextRasterize_48px);

}  // namespace
