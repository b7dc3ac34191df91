/*
 * Ties three audio volumes to save-slot keys by handing SaveManager a getter and a setter for
 * each. Both functions tolerate a missing audio manager, so registrations can outlive it.
 */
#include "engine/framework/AudioVolumeSaving.h"

#include "engine/audio/AudioManager.h"
#include "engine/framework/SaveManager.h"
#include "engine/json/JsonText.h"

namespace Engine {

namespace {
void RegisterVolume(const char* key, AudioVolume which) {
    // The manager is looked up on every use: it may be shut down and started again.
    SaveManager::Register(
        key,
        [which]() -> nlohmann::json {
            AudioManager* audio = AudioManager::Instance();
            // With no manager this yields a null json, which SaveNow skips, so the volume already
            // stored in the slot is kept.
            return audio ? nlohmann::json(audio->Volume(which)) : nlohmann::json();
        },
        [which](const nlohmann::json& value) {
            AudioManager* audio = AudioManager::Instance();
            float volume = 0;
            // When ToFloat returns false, the current volume stays as it is.
            if (audio && JsonText::ToFloat(value, volume)) audio->SetVolume(which, volume);
        });
}
}  // namespace

void AudioVolumeSaving::Register() {
    RegisterVolume(MasterKey, AudioVolume::Master);
    RegisterVolume(SoundEffectsKey, AudioVolume::SoundEffects);
    RegisterVolume(AmbientKey, AudioVolume::Ambient);
}

void AudioVolumeSaving::Unregister() {
    SaveManager::Unregister(MasterKey);
    SaveManager::Unregister(SoundEffectsKey);
    SaveManager::Unregister(AmbientKey);
}

}  // namespace Engine
