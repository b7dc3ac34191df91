#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectRef.h"

namespace Ondrel::Widgets {

// Asks for the phone to be turned on its side while the screen is taller than wide: the level is
// a long side view that only reads at a size a finger can aim in landscape. While the cover is
// up, game time stands still, so nothing runs on behind it; it comes back as it was.
class PortraitCover final : public Engine::Component {
public:
    // Shown in portrait, hidden in landscape.
    Engine::ObjectRef<Engine::GameObject> cover;

    void Start() override { Apply(); }
    void Update() override { Apply(); }
    void OnDisable() override;

    bool covering() const { return _covering; }

private:
    void Apply();
    bool _covering = false;
    float _heldTimeScale = 1.0f;
};

}  // namespace Ondrel::Widgets
