#pragma once
#include "widgets/popup/Popup.h"

namespace Ondrel::Game::UI::Popups {

// Shown after a lost attempt: a restart and a way back to the level list.
class FailPopup : public Widgets::Popup::Popup {
public:
    // Button handlers, bound in the popup's content.
    void OnClickRestart();
    void OnClickLevel();
};

}  // namespace Ondrel::Game::UI::Popups
