#include "game/ui/popups/LevelSectionPopup.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/popups/LevelItem.h"

namespace Ondrel::Game::UI::Popups {

using namespace Engine;

void LevelSectionPopup::OnStart() {
    const LevelItem* item = levelItemTemplate.Get();
    RectTransform* container = itemContainer.Get();
    if (!item || !container) {
        Log::Error("LevelSectionPopup: {0} is not set", item ? "itemContainer" : "levelItemTemplate");
        return;
    }
    for (int level = 0; level < LevelCount; ++level)
        Instantiate(item, container->transform(), true)->SetLevelName(level);
}

}  // namespace Ondrel::Game::UI::Popups
