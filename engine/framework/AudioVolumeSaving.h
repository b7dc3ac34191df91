#pragma once

namespace Engine {

// Puts the audio manager's volume settings (master, sound effects, ambient) into the framework's
// save slots: once registered, the values saved in slot 1 are applied at once and every slot
// save stores the current ones. Call after AudioManager::Start; a missing manager is skipped.
class AudioVolumeSaving {
public:
    static constexpr const char* MasterKey = "audio.masterVolume";
    static constexpr const char* SoundEffectsKey = "audio.soundEffectsVolume";
    static constexpr const char* AmbientKey = "audio.ambientVolume";

    static void Register();
    static void Unregister();
};

}  // namespace Engine
