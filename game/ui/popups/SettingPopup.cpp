/*
 * Fills the settings popup and keeps its two volume sliders in step with the audio manager.
 * OnStart writes the version and binds the sliders; from then on a dragged slider sets the
 * manager's volume, and a volume changed elsewhere moves the slider. Hide writes the volumes to
 * the start-up save slot before the fade begins.
 */
#include "game/ui/popups/SettingPopup.h"

#include "engine/audio/AudioManager.h"
#include "engine/core/Application.h"
#include "engine/framework/AudioVolumeSaving.h"
#include "engine/framework/SaveManager.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"

namespace Ondrel::Game::UI::Popups {

using namespace Engine;

std::string SettingPopup::VersionLabel(std::string_view version) { return "V" + std::string(version); }

void SettingPopup::OnStart() {
    Popup::OnStart();
    if (TextLabel* label = versionText.Get()) label->SetText(VersionLabel(Application::version()));
    BindVolumes();
}

void SettingPopup::BindVolumes() {
    // Old subscriptions go first, even when there is no audio manager to bind to.
    _volumeListeners.clear();
    AudioManager* audio = AudioManager::Instance();
    if (!audio) return;  // no audio in this run: the sliders keep their content values
    // Registered once per run (start-up normally does it): registering applies the saved values,
    // which must not undo changes made since.
    if (!SaveManager::IsRegistered(AudioVolumeSaving::SoundEffectsKey)) AudioVolumeSaving::Register();
    if (Slider* s = soundEffectsSlider.Get()) {
        // The slider takes the current volume before its listener is added, so this first value is
        // not sent back to the manager.
        s->SetValue(audio->soundEffectsVolume(), false);
        _volumeListeners.push_back(s->onValueChanged.Subscribe([](float v) {
            if (AudioManager* a = AudioManager::Instance()) a->SetSoundEffectsVolume(v);
        }));
        // The listener holds an ObjectRef and checks it on each change, because the slider may be
        // gone by then.
        ObjectRef<Slider> slider(s);
        _volumeListeners.push_back(audio->OnSoundEffectsVolumeChanged.Subscribe([slider](float v) {
            if (Slider* live = slider.Get()) live->SetValue(v, false);
        }));
    }
    if (Slider* s = ambientSlider.Get()) {
        s->SetValue(audio->ambientVolume(), false);
        _volumeListeners.push_back(s->onValueChanged.Subscribe([](float v) {
            if (AudioManager* a = AudioManager::Instance()) a->SetAmbientVolume(v);
        }));
        ObjectRef<Slider> slider(s);
        _volumeListeners.push_back(audio->OnAmbientVolumeChanged.Subscribe([slider](float v) {
            if (Slider* live = slider.Get()) live->SetValue(v, false);
        }));
    }
}

void SettingPopup::Hide() {
    // While the fade is already playing, a second Hide does not save again.
    if (!hideTween().IsPlaying() && AudioManager::Instance() &&
        SaveManager::IsRegistered(AudioVolumeSaving::SoundEffectsKey))
        SaveManager::SaveNow(SaveManager::StartupSlot);  // logs its own errors
    Popup::Hide();
}

}  // namespace Ondrel::Game::UI::Popups
