#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioManager.h"

namespace Engine {

void AudioSystem::OnUpdateStage() {
    if (AudioManager* manager = AudioManager::Instance()) manager->FrameUpdate();
}

}  // namespace Engine
