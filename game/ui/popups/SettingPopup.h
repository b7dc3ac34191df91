#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/ObjectRef.h"
#include "widgets/popup/Popup.h"

namespace Engine {
class Slider;
class TextLabel;
}  // namespace Engine

namespace Ondrel::Game::UI::Popups {

// The settings: the app's version, and the sound-effect and ambient volumes, which are kept in
// the framework's save slot 1 so that the next start-up restores them.
class SettingPopup : public Widgets::Popup::Popup {
public:
    Engine::ObjectRef<Engine::TextLabel> versionText;
    // 0-1; follow the audio manager both ways.
    Engine::ObjectRef<Engine::Slider> soundEffectsSlider;
    Engine::ObjectRef<Engine::Slider> ambientSlider;

    // "V" and the version with nothing between: "1.2.0" -> "V1.2.0".
    static std::string VersionLabel(std::string_view version);

    // Saves the volumes before fading out.
    void Hide() override;

protected:
    void OnStart() override;

private:
    void BindVolumes();

    // The sliders' and the audio manager's: a manager started anew meanwhile holds none of them.
    std::vector<Engine::Subscription> _volumeListeners;
};

}  // namespace Ondrel::Game::UI::Popups
