#include "game/ui/popups/LevelSectionPopup.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"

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
}  // namespace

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

void LevelSectionPopup::LateUpdate() { FitToCanvas(); }

void LevelSectionPopup::FitToCanvas() {
    RectTransform* area = content.Get();
    RectTransform* container = itemContainer.Get();
    auto* grid = container ? container->GetComponent<GridLayoutGroup>() : nullptr;
    if (!area || !grid) return;
    // Refitted only when the width changes, so an open popup does not mark its layout every frame.
    if (area->size().x == _fittedWidth) return;
    _fittedWidth = area->size().x;
    const LevelGridFit fit = FitLevelGrid(_fittedWidth);
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = fit.columns;
    grid->cellSize.x = fit.cellWidth;
    grid->spacing.x = fit.spacing;
    if (RectTransform* window = panel.Get()) window->sizeDelta.x = fit.panelWidth;
    container->sizeDelta.x = fit.panelWidth - 2.0f * PanelInset;
}

void LevelSectionPopup::OnStart() {
    const LevelItem* item = levelItemTemplate.Get();
    RectTransform* container = itemContainer.Get();
    if (!item || !container) {
        Log::Error("LevelSectionPopup: {0} is not set", item ? "itemContainer" : "levelItemTemplate");
        return;
    }
    for (int level = 0; level < LevelCount; ++level)
        Instantiate(item, container->transform(), true)->SetLevelName(level);
    FitToCanvas();
}

}  // namespace Ondrel::Game::UI::Popups
