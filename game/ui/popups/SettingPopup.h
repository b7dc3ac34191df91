#pragma once
#include <string>
#include <string_view>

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
    void OnDestroy() override;

protected:
    void OnStart() override;

private:
    void BindVolumes();
};

}  // namespace Ondrel::Game::UI::Popups
