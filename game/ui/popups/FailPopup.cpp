#include "game/ui/popups/FailPopup.h"

#include "engine/framework/SignalBus.h"
#include "engine/ui/Button.h"

namespace Ondrel::Game::UI::Popups {

using namespace Engine;

void FailPopup::Awake() {
    Popup::Awake();
    if (Button* b = restartButton.Get()) b->onClick.Add([this] { OnClickRestart(); }, this);
    if (Button* b = levelButton.Get()) b->onClick.Add([this] { OnClickLevel(); }, this);
}

// The signal goes out before the popup starts closing.
void FailPopup::OnClickRestart() {
    SignalBus::Emit("GameRestart", gameObject());
    Close();
}

void FailPopup::OnClickLevel() {
    SignalBus::Emit("GameSelectLevel", gameObject());
    Close();
}

}  // namespace Ondrel::Game::UI::Popups
