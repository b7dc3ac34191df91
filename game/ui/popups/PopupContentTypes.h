#pragma once

namespace Ondrel::Game::UI::Popups {

// Registers the game's popups and the level button with the content type registry, once.
// Needs the widget types (WidgetContentTypes::Register) for the Popup base.
struct PopupContentTypes {
    static void Register();
};

}  // namespace Ondrel::Game::UI::Popups
