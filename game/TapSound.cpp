/*
 * Listens for pressed controls across the scene's event system and plays one clip for those
 * without a sound of their own.
 */
#include "game/TapSound.h"

#include "engine/audio/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "game/FloatObjectIcon.h"
#include "game/ui/popups/LevelItem.h"

namespace Ondrel::Game {

using namespace Engine;

void TapSound::Awake() {
    // The handler captures this component, so the subscription is kept as a member beside it.
    _pressListener =
        gameObject()->scene().System<EventSystem>().controlPressed.Subscribe([this](Selectable& s) { OnPressed(s); });
}

void TapSound::OnPressed(Selectable& control) {
    // Without a clip every press stays silent.
    if (!clip || control.GetComponent<FloatObjectIcon>() || control.GetComponent<UI::Popups::LevelItem>()) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->SoundEffects().Play(clip);
}

}  // namespace Ondrel::Game
