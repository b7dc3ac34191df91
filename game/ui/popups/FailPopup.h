#pragma once
#include "engine/core/ObjectRef.h"
#include "widgets/popup/Popup.h"

namespace Engine {
class Button;
}

namespace Ondrel::Game::UI::Popups {

// Shown after a lost attempt: a restart and a way back to the level list.
class FailPopup : public Widgets::Popup::Popup {
public:
    // Bound to the handlers below when the popup is created.
    Engine::ObjectRef<Engine::Button> restartButton;
    Engine::ObjectRef<Engine::Button> levelButton;

    void OnClickRestart();
    void OnClickLevel();

    void Awake() override;
};

}  // namespace Ondrel::Game::UI::Popups
