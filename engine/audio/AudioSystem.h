#pragma once
#include "engine/core/SceneSystem.h"

namespace Engine {

// Advances the audio manager's fades and volumes in the scene's update stage.
class AudioSystem final : public SceneSystem {
public:
    void OnUpdateStage() override;
    // The next scene to run takes over, so fades in progress carry on across a scene change.
    void OnSceneClosing() override;
};

}  // namespace Engine
