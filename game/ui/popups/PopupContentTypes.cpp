/*
 * Describes the popups and the level button to the content type registry, so that content can name
 * these types, fill their fields and bind their handlers by text. Register runs its body on the
 * first call and returns at once afterwards. The registered names are plain strings, separate from
 * the C++ identifiers: renaming a member here leaves the content name as it was, while changing a
 * string breaks content that uses it.
 */
#include "game/ui/popups/PopupContentTypes.h"

#include <typeindex>

#include "engine/assets/SharedAssetType.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioContentTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "game/ui/popups/FailPopup.h"
#include "game/ui/popups/LevelItem.h"
#include "game/ui/popups/LevelSectionPopup.h"
#include "game/ui/popups/SettingPopup.h"
#include "game/ui/popups/WinPopup.h"
#include "widgets/popup/Popup.h"

namespace Ondrel::Game::UI::Popups {

using namespace Engine;
using Widgets::Popup::Popup;

void PopupContentTypes::Register() {
    static bool done = false;
    if (done) return;
    // Set before any registering is done, so a call that comes back here meanwhile returns instead
    // of registering twice.
    done = true;
    AudioContentTypes::Register();
    ComponentType<WinPopup>("WinPopup")
        .Base<Popup>()
        .Field("stars", &WinPopup::stars)
        .Field("timeText", &WinPopup::timeText)
        .Field("currentLevel", &WinPopup::currentLevel)
        .Method("OnClickNext", &WinPopup::OnClickNext)
        .Method("OnClickRestart", &WinPopup::OnClickRestart)
        .Method("OnClickLevel", &WinPopup::OnClickLevel);
    ComponentType<FailPopup>("FailPopup")
        .Base<Popup>()
        .Field("messageText", &FailPopup::messageText)
        .Method("OnClickRestart", &FailPopup::OnClickRestart)
        .Method("OnClickLevel", &FailPopup::OnClickLevel);
    // The one type here without the Popup base: it is the button copied into the level grid, not a
    // popup.
    ComponentType<LevelItem>("LevelItem")
        .Field("levelName", &LevelItem::levelName)
        .Field("stars", &LevelItem::stars)
        .Field("lockIcon", &LevelItem::lockIcon)
        .Field("current", &LevelItem::current)
        .Field("clickSound", &LevelItem::clickSound)
        .Method("OnClick", &LevelItem::OnClick);
    ComponentType<LevelSectionPopup>("LevelSectionPopup")
        .Base<Popup>()
        .Field("levelItemTemplate", &LevelSectionPopup::levelItemTemplate)
        .Field("itemContainer", &LevelSectionPopup::itemContainer)
        .Field("panel", &LevelSectionPopup::panel)
        .Field("viewport", &LevelSectionPopup::viewport);
    // No handlers are listed because SettingPopup subscribes to its sliders in code, in
    // BindVolumes.
    ComponentType<SettingPopup>("SettingPopup")
        .Base<Popup>()
        .Field("versionText", &SettingPopup::versionText)
        .Field("soundEffectsSlider", &SettingPopup::soundEffectsSlider)
        .Field("ambientSlider", &SettingPopup::ambientSlider);
}

}  // namespace Ondrel::Game::UI::Popups
