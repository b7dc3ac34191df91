#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/ObjectRef.h"
#include "widgets/popup/Popup.h"

namespace Engine {
class TextLabel;
}

namespace Ondrel::Game::UI::Popups {

// Shown after a won attempt with a WinResult record: the stars earned, the time taken, and
// buttons for the next level, a restart and the level list.
class WinPopup : public Widgets::Popup::Popup {
public:
    static constexpr int LastLevel = 34;

    // Star images in order; the first n stay visible for n stars.
    std::vector<Engine::ObjectRef<Engine::GameObject>> stars;
    Engine::ObjectRef<Engine::TextLabel> timeText;
    // Hidden after the last level (there is no next one).
    Engine::ObjectRef<Engine::GameObject> currentLevel;

    // Whole seconds, a colon and two digits of hundredths, both truncated: 65.5 -> "65:50".
    static std::string ConvertSecondsToTimeFormat(float totalSeconds);

    // Button handlers, bound in the popup's content.
    void OnClickNext();
    void OnClickRestart();
    void OnClickLevel();

protected:
    void OnStart() override;

private:
    // Sends the signal first, then closes.
    void SendAndClose(const char* signal);
};

}  // namespace Ondrel::Game::UI::Popups
