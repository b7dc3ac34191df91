/*
 * Forwards two scene hooks to the audio manager, and does nothing while no manager instance
 * exists.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioManager.h"

namespace Engine {

void AudioSystem::OnUpdateStage() {
    if (AudioManager* manager = AudioManager::Instance()) manager->FrameUpdate();
}

void AudioSystem::OnSceneClosing() {
    if (AudioManager* manager = AudioManager::Instance()) manager->JoinNextScene();
}

}  // namespace Engine
