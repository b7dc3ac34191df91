#pragma once
#include <memory>
#include <vector>

#include "engine/core/SceneSystem.h"
#include "engine/tween/Tween.h"

namespace Engine {

// Advances the tweens of a scene once per frame, in the tween stage.
class TweenManager final : public SceneSystem {
public:
    static TweenManager& Current();

    Tween Add(std::shared_ptr<detail::TweenState> state);
    // Kills every tween whose target is this object. Returns how many.
    int KillTarget(uint64_t targetId, bool complete);
    bool HasTweens(uint64_t targetId) const;
    void KillAll(bool complete = false);
    size_t activeCount() const;

    void OnTweenStage() override;
    void OnSceneClosing() override { _tweens.clear(); }

    // Advances one tween by dt; true when it is done.
    static bool Step(detail::TweenState& s, double dt);
    static void Complete(detail::TweenState& s);

private:
    std::vector<std::shared_ptr<detail::TweenState>> _tweens;
};

}  // namespace Engine
