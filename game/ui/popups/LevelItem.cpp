/*
 * Shows one level as passed, next or locked by comparing its index with the account's completed
 * level, and starts it on a click.
 */
#include "game/ui/popups/LevelItem.h"

#include <string>

#include "domain/AccountManager.h"
#include "engine/audio/AudioManager.h"
#include "engine/framework/ComponentCache.h"
#include "engine/framework/SignalBus.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "widgets/popup/PopupManager.h"

namespace Ondrel::Game::UI::Popups {

using namespace Engine;

void LevelItem::Awake() {
    _background = ObjectRef<Image>(ComponentCache::Get<Image>(gameObject()));
    _button = ObjectRef<Button>(ComponentCache::Get<Button>(gameObject()));
}

// Indices count from 0 and labels from 1: with completed at 4, levels 0 to 4 are passed, 5 is next
// and reads "6", and 6 onwards are locked. Awake must have run, or the highlight and the button
// lock are skipped. Bind an item once, as nothing here hides the lock again.
void LevelItem::SetLevelName(int32_t level) {
    _level = level;
    const Domain::Account& account = Domain::AccountManager::Instance().Account();
    const int32_t completed = account.completedLevel();
    TextLabel* label = levelName.Get();
    if (level <= completed) {
        if (label) label->SetText(std::to_string(level + 1));
        const int32_t saved = account.GetSaveLevel(level);
        // Two saved stars light indices 0 and 1.
        for (size_t i = 0; i < stars.size(); ++i)
            if (GameObject* s = stars[i].Get()) s->SetActive(static_cast<int64_t>(i) < saved);
        return;
    }
    for (auto& s : stars)
        if (GameObject* go = s.Get()) go->SetActive(false);
    if (level == completed + 1) {
        if (label) label->SetText(std::to_string(level + 1));
        // Converted to float before dividing, so bytes map to 0..1.
        if (Image* bg = _background.Get()) bg->color = glm::vec4(current) / 255.0f;
        return;
    }
    if (label) label->SetText("");
    if (GameObject* lock = lockIcon.Get()) lock->SetActive(true);
    if (Button* b = _button.Get()) b->interactable = false;
}

void LevelItem::OnClick() {
    // Checked against the account again at click time, independently of the button's state.
    if (_level > Domain::AccountManager::Instance().Account().completedLevel() + 1) return;
    SignalBus::Emit("SelectLevel", gameObject());
    Widgets::Popup::PopupManager::HidePopup("LevelSectionPopup");
    if (AudioManager* audio = AudioManager::Instance())
        audio->SoundEffects().Play(clickSound, ObjectRef<GameObject>(gameObject()));
}

}  // namespace Ondrel::Game::UI::Popups
