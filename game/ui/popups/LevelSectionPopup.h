#pragma once
#include "engine/core/ObjectRef.h"
#include "widgets/popup/Popup.h"

namespace Engine {
class RectTransform;
}

namespace Ondrel::Game::UI::Popups {

class LevelItem;

// The level selection: one LevelItem per level, built from the player record when it opens.
class LevelSectionPopup : public Widgets::Popup::Popup {
public:
    static constexpr int LevelCount = 35;

    // Copied once per level.
    Engine::ObjectRef<LevelItem> levelItemTemplate;
    // Parent of the copies; its layout arranges them.
    Engine::ObjectRef<Engine::RectTransform> itemContainer;

protected:
    void OnStart() override;
};

}  // namespace Ondrel::Game::UI::Popups
