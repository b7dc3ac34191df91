#pragma once
#include <glm/glm.hpp>

#include "engine/core/ObjectRef.h"
#include "widgets/popup/Popup.h"

namespace Engine {
class RectTransform;
class ScrollRect;
}  // namespace Engine

namespace Ondrel::Game::UI::Popups {

class LevelItem;

// How the level grid is laid out across a canvas of a given width (in canvas units).
struct LevelGridFit {
    int columns;
    float cellWidth;
    float spacing;
    float panelWidth;
};

// Nine columns at full tile size and spacing where they fit; on a narrower canvas the spacing
// tightens first, then the tiles narrow (never below 140 units, 11.5 mm on the popup canvas),
// then columns go and rows grow. The panel leaves room for the close button that overhangs it.
LevelGridFit FitLevelGrid(float canvasWidth);
// The panel's height on a canvas of that height (in units): its full height where it fits, less
// on a short canvas, always leaving room for the ribbon and the close button above it.
float FitLevelPanelHeight(float canvasHeight);

// The level selection: one LevelItem per level, built from the player record when it opens. The
// grid stands in a window that a finger drags up and down when its rows do not all fit (a small
// phone); it opens scrolled to the next level to play.
class LevelSectionPopup : public Widgets::Popup::Popup {
public:
    static constexpr int LevelCount = 35;

    // Copied once per level.
    Engine::ObjectRef<LevelItem> levelItemTemplate;
    // Parent of the copies; its layout arranges them.
    Engine::ObjectRef<Engine::RectTransform> itemContainer;
    // The window around the grid; its width follows the canvas.
    Engine::ObjectRef<Engine::RectTransform> panel;
    // The scrolling window the grid stands in, inside the panel.
    Engine::ObjectRef<Engine::ScrollRect> viewport;

    void LateUpdate() override;

protected:
    void OnStart() override;

private:
    // Fits the grid, its window and the panel to the canvas (it changes when the screen turns).
    void FitToCanvas();
    glm::vec2 _fittedSize{-1.0f};  // the canvas size the grid was last fitted to
};

}  // namespace Ondrel::Game::UI::Popups
