#pragma once

namespace Ondrel::Game::UI::Popups {

// Registers the game's popups and the level button with the content type registry, once.
// Needs the widget types (WidgetTypes::Register) for the Popup base.
struct PopupTypes {
    static void Register();
};

}  // namespace Ondrel::Game::UI::Popups
