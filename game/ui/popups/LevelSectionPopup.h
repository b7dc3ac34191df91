#pragma once
#include "engine/core/ObjectRef.h"
#include "widgets/popup/Popup.h"

namespace Engine {
class RectTransform;
}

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

// The level selection: one LevelItem per level, built from the player record when it opens.
class LevelSectionPopup : public Widgets::Popup::Popup {
public:
    static constexpr int LevelCount = 35;

    // Copied once per level.
    Engine::ObjectRef<LevelItem> levelItemTemplate;
    // Parent of the copies; its layout arranges them.
    Engine::ObjectRef<Engine::RectTransform> itemContainer;
    // The window around the grid; its width follows the canvas.
    Engine::ObjectRef<Engine::RectTransform> panel;

    void LateUpdate() override;

protected:
    void OnStart() override;

private:
    // Fits the grid and the panel to the canvas width (it changes when the screen turns).
    void FitToCanvas();
    float _fittedWidth = -1.0f;  // the canvas width the grid was last fitted to
};

}  // namespace Ondrel::Game::UI::Popups
