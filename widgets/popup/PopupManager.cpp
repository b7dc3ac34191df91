/*
 * Turns a popup's name into an asset key, opens a copy under the canvas once the load completes,
 * and keeps references to the open copies in one shared list. A popup joins that list only after
 * loading, so HidePopup doesn't find one that is still on its way. The references don't own the
 * popups: entries whose popup is gone are skipped by HidePopup and removed by OpenPopups.
 */
#include "widgets/popup/PopupManager.h"

#include <fmt/format.h>

#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/framework/ComponentCache.h"
#include "widgets/popup/Popup.h"
#include "widgets/popup/PopupCanvas.h"

namespace Ondrel::Widgets::Popup {

using namespace Engine;

std::vector<ObjectRef<Popup>>& PopupManager::List() {
    static std::vector<ObjectRef<Popup>> popups;
    return popups;
}

void PopupManager::ShowPopup(const std::string& name, std::any data) {
    // The name "Shop" gives "Assets/Ondrel/Prefabs/Popups/Shop.prefab".
    const std::string key = fmt::format(fmt::runtime(KeyPattern), name);
    // The load's handle is kept for good: popups come back often.
    Assets::LoadAssetAsync<GameObject>(key, [name, data = std::move(data)](const AssetLoad<GameObject>& load) {
        if (!load) return;  // the loader has logged why
        PopupCanvas* canvas = PopupCanvas::Instance();
        if (!canvas) {
            Log::Error("popup {0}: there is no popup canvas to open it on", name);
            return;
        }
        GameObject* copy = Instantiate(load.asset);
        copy->transform()->SetParent(canvas->transform(), true);
        // Position and scale are relative to the parent, so they are set after it.
        copy->transform()->SetLocalPosition({0.0f, 0.0f, 0.0f});
        copy->transform()->SetLocalScale({1.0f, 1.0f, 1.0f});
        Popup* popup = ComponentCache::Get<Popup>(copy);
        if (!popup) {
            Log::Error("popup {0}: its content has no Popup on the root object", name);
            Object::Destroy(copy);
            return;
        }
        popup->popupName = name;
        popup->Show(data);
        List().emplace_back(popup);
    });
}

void PopupManager::HidePopup(const std::string& name) {
    auto& list = List();
    for (auto it = list.begin(); it != list.end(); ++it) {
        Popup* p = it->Get();
        if (!p || p->popupName != name) continue;
        // Taken off the list before the fade-out, so a second call with this name during the fade
        // reaches the next copy. The pointer p stays usable, as only the reference is erased.
        list.erase(it);
        p->Hide();
        return;
    }
}

std::vector<Popup*> PopupManager::OpenPopups() {
    std::vector<Popup*> out;
    auto& list = List();
    std::erase_if(list, [](const ObjectRef<Popup>& p) { return !p; });
    for (auto& p : list) out.push_back(p.Get());
    return out;
}

void PopupManager::Reset() { List().clear(); }

}  // namespace Ondrel::Widgets::Popup
