#pragma once
#include <any>
#include <string>
#include <vector>

#include "engine/core/ObjectRef.h"

namespace Ondrel::Widgets::Popup {

class Popup;

// Opens popups by name under the popup canvas and closes them again by name.
class PopupManager {
public:
    static constexpr const char* KeyPattern = "Assets/Ondrel/Prefabs/Popups/{0}.prefab";

    // Starts loading the popup; it shows up (and joins the open list) when its content loaded.
    // Every call opens a new copy.
    static void ShowPopup(const std::string& name, std::any data = {});
    // Closes the earliest-opened open popup of that name; nothing when none is open.
    static void HidePopup(const std::string& name);

    // The open popups in the order their loads completed (destroyed ones are dropped).
    static std::vector<Popup*> OpenPopups();
    // Forgets every popup (tests).
    static void Reset();

private:
    static std::vector<Engine::ObjectRef<Popup>>& List();
};

}  // namespace Ondrel::Widgets::Popup
