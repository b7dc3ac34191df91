#pragma once
#include "engine/core/ObjectRef.h"
#include "widgets/popup/Popup.h"

namespace Engine {
class TextLabel;
}

namespace Ondrel::Game::UI::Popups {

// Shown after a lost attempt: a restart and a way back to the level list. Data, when given, is
// the reason the attempt was lost (text), shown in place of the usual message.
class FailPopup : public Widgets::Popup::Popup {
public:
    Engine::ObjectRef<Engine::TextLabel> messageText;

    // Button handlers, bound in the popup's content.
    void OnClickRestart();
    void OnClickLevel();

protected:
    void OnStart() override;
};

}  // namespace Ondrel::Game::UI::Popups
