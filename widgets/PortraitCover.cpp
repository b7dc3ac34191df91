/*
 * Acts on time only when the screen's orientation differs from the covering flag, so the time
 * scale is held once per turn to portrait and given back once.
 */
#include "widgets/PortraitCover.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"

namespace Ondrel::Widgets {

using namespace Engine;

void PortraitCover::Apply() {
    const bool portrait = Screen::isPortrait();
    if (GameObject* go = cover.Get(); go && go->activeSelf() != portrait) go->SetActive(portrait);
    if (portrait == _covering) return;
    _covering = portrait;
    if (portrait) {
        _heldTimeScale = Time::timeScale();
        Time::SetTimeScale(0.0f);
        Log::Info("screen {}x{} is upright: play waits until it is turned", Screen::width(), Screen::height());
    } else {
        Time::SetTimeScale(_heldTimeScale);
    }
}

// Without this, a cover disabled while upright would leave game time at zero.
void PortraitCover::OnDisable() {
    if (!_covering) return;
    _covering = false;
    Time::SetTimeScale(_heldTimeScale);
}

}  // namespace Ondrel::Widgets
