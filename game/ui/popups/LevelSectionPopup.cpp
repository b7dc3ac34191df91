#include "game/ui/popups/LevelSectionPopup.h"

#include "domain/AccountManager.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include "game/ui/popups/LevelItem.h"

namespace Ondrel::Game::UI::Popups {

using namespace Engine;

namespace {
constexpr int MaxColumns = 9;
constexpr float FullCellWidth = 150.0f, MinCellWidth = 140.0f;
constexpr float FullSpacing = 22.0f, MinSpacing = 8.0f;
constexpr float FullPanelWidth = 1560.0f;
// Panel edge to the outer tiles.
constexpr float PanelInset = 17.0f;
// The close button stands this far past the panel's side, plus a gap to the canvas edge.
constexpr float CloseOverhang = 36.0f, EdgeGap = 8.0f;
constexpr float FullPanelHeight = 640.0f;
// The ribbon stands this far above the panel's top (the close button 36).
constexpr float RibbonOverhang = 50.0f;
// The grid's window: from this far below the panel's top (under the ribbon) to this far above
// its bottom.
constexpr float WindowTop = 120.0f, WindowBottom = 20.0f;
}  // namespace

float FitLevelPanelHeight(float canvasHeight) {
    // The panel stands in the canvas's middle, so the ribbon's overhang is kept at both ends.
    return std::min(FullPanelHeight, canvasHeight - 2.0f * (RibbonOverhang + EdgeGap));
}

LevelGridFit FitLevelGrid(float canvasWidth) {
    float panelWidth = std::min(FullPanelWidth, canvasWidth - 2.0f * (CloseOverhang + EdgeGap));
    float room = panelWidth - 2.0f * PanelInset;
    for (int columns = MaxColumns; columns > 1; --columns) {
        float gaps = static_cast<float>(columns - 1);
        float spacing = std::min(FullSpacing, (room - columns * FullCellWidth) / gaps);
        if (spacing >= MinSpacing) return {columns, FullCellWidth, spacing, panelWidth};
        float cell = std::min(FullCellWidth, (room - gaps * MinSpacing) / columns);
        if (cell >= MinCellWidth) return {columns, cell, MinSpacing, panelWidth};
    }
    return {1, FullCellWidth, FullSpacing, panelWidth};
}

void LevelSectionPopup::LateUpdate() {
    FitToCanvas();
    Popup::LateUpdate();
}

void LevelSectionPopup::FitToCanvas() {
    RectTransform* area = content.Get();
    RectTransform* container = itemContainer.Get();
    auto* grid = container ? container->GetComponent<GridLayoutGroup>() : nullptr;
    if (!area || !grid) return;
    // Refitted only when the size changes, so an open popup does not mark its layout every frame.
    if (area->size() == _fittedSize) return;
    _fittedSize = area->size();
    const LevelGridFit fit = FitLevelGrid(_fittedSize.x);
    const float panelHeight = FitLevelPanelHeight(_fittedSize.y);
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = fit.columns;
    grid->cellSize.x = fit.cellWidth;
    grid->spacing.x = fit.spacing;
    if (RectTransform* window = panel.Get()) window->sizeDelta = {fit.panelWidth, panelHeight};
    const glm::vec2 shown{fit.panelWidth - 2.0f * PanelInset, panelHeight - WindowTop - WindowBottom};
    ScrollRect* scroll = viewport.Get();
    if (auto* windowRect = scroll ? scroll->GetComponent<RectTransform>() : nullptr) {
        windowRect->sizeDelta = shown;
        windowRect->anchoredPosition.y = (WindowBottom - WindowTop) * 0.5f;
    }
    // The grid as tall as its rows, and at least as tall as its window, in which it then stands
    // in the middle.
    const int rows = (LevelCount + fit.columns - 1) / fit.columns;
    const float rowsHeight = rows * grid->cellSize.y + (rows - 1) * grid->spacing.y;
    container->sizeDelta = {shown.x, std::max(rowsHeight, shown.y)};
    if (scroll) scroll->SetScroll(scroll->scroll());
}

void LevelSectionPopup::OnStart() {
    const LevelItem* item = levelItemTemplate.Get();
    RectTransform* container = itemContainer.Get();
    if (!item || !container) {
        Log::Error("LevelSectionPopup: {0} is not set", item ? "itemContainer" : "levelItemTemplate");
        return;
    }
    const int32_t next = Domain::AccountManager::Instance().Account().completedLevel() + 1;
    LevelItem* nextItem = nullptr;
    for (int level = 0; level < LevelCount; ++level) {
        LevelItem* copy = Instantiate(item, container->transform(), true);
        copy->SetLevelName(level);
        if (level == std::min(next, LevelCount - 1)) nextItem = copy;
    }
    FitToCanvas();
    // A returning player finds the level to play next in view.
    if (auto* grid = container->GetComponent<GridLayoutGroup>()) grid->Arrange();
    if (ScrollRect* scroll = viewport.Get(); scroll && nextItem)
        if (auto* rect = nextItem->GetComponent<RectTransform>()) scroll->ScrollIntoView(*rect);
}

}  // namespace Ondrel::Game::UI::Popups
