#include "game/ui/popups/FailPopup.h"

#include "engine/framework/SignalBus.h"

namespace Ondrel::Game::UI::Popups {

using namespace Engine;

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
