/*
 * Ties the "sound" content type to AudioClip::LoadWav through a function-local static, so repeated
 * Register calls construct it only once.
 */
#include "engine/audio/AudioContentTypes.h"

#include <filesystem>
#include <string>

#include "engine/assets/SharedAssetType.h"
#include "engine/audio/AudioClip.h"

namespace Engine {

void AudioContentTypes::Register() {
    static const SharedAssetType<AudioClip> sounds("sound", [](const std::string&, const std::filesystem::path& file) {
        return AudioClip::LoadWav(file.string());
    });
}

}  // namespace Engine
