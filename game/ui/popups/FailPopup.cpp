/*
 * Shows the reason for a loss and turns the two buttons into signals, each followed by closing.
 */
#include "game/ui/popups/FailPopup.h"

#include <any>
#include <string>

#include "engine/framework/SignalBus.h"
#include "engine/ui/TextLabel.h"

namespace Ondrel::Game::UI::Popups {

using namespace Engine;

void FailPopup::OnStart() {
    // The pointer form of any_cast yields null for absent data or another type, so the label keeps
    // its text.
    const auto* reason = std::any_cast<std::string>(&data());
    if (reason && !reason->empty() && messageText) messageText->SetText(*reason);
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
