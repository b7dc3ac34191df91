/*
 * Gives each popup test a scene to open popups in. Content types are registered once per suite;
 * before each test the save store and content root are set, the popup manager is reset, and a
 * canvas for the popups is built. Open then ticks the scene until the manager lists one more popup
 * and hands back its typed component. Signals sent meanwhile collect in one list that tests read
 * directly.
 */
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <any>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "domain/AccountManager.h"
#include "engine/assets/AssetKeys.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioManager.h"
#include "engine/core/Scene.h"
#include "engine/framework/FrameworkSingleton.h"
#include "engine/framework/SaveManager.h"
#include "engine/framework/SignalBus.h"
#include "engine/save/SaveStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiContentTypes.h"
#include "game/ui/popups/PopupContentTypes.h"
#include "tests/support/TempDir.h"
#include "widgets/WidgetContentTypes.h"
#include "widgets/popup/Popup.h"
#include "widgets/popup/PopupCanvas.h"
#include "widgets/popup/PopupManager.h"

namespace Ondrel::Game::UI::Popups::Testing {

// A scene with a popup canvas, the real content of the repository, a fresh save store and a
// recorder of the signals the popups send.
class PopupFixture : public ::testing::Test {
protected:
    struct Sent {
        std::string name;
        Engine::GameObject* invoker = nullptr;
        size_t openWhenSent = 0;  // popups still open at that moment
    };

    static void SetUpTestSuite() {
        Engine::UiContentTypes::Register();
        Widgets::WidgetContentTypes::Register();
        PopupContentTypes::Register();
    }

    void SetUp() override {
        Engine::SaveStore::SetDataDirectory(dataDir);
        const char* source = std::getenv("ONDREL_SOURCE_DIR");
        // A fatal assertion leaves SetUp at once, so a null pointer never reaches SetContentRoot,
        // and gtest then skips the test body.
        ASSERT_NE(source, nullptr);
        Engine::AssetKeys::SetContentRoot(source);
        Widgets::Popup::PopupManager::Reset();
        for (const char* name : {"GameNext", "GameRestart", "GameSelectLevel", "SelectLevel"})
            Engine::SignalBus::Subscribe(static_cast<const void*>(this), name, [this](const Engine::SignalArgs& a) {
                // The count is taken inside the handler, which is what lets a test tell the order:
                // with one popup open it is 1 if the signal came before closing and 0 if it came
                // after.
                sent.push_back({a.name, a.invoker, Widgets::Popup::PopupManager::OpenPopups().size()});
            });
        Engine::GameObject* canvas = scene.CreateGameObject("PopupCanvas");
        canvas->AddComponent<Engine::Canvas>();
        canvas->AddComponent<Engine::RectTransform>()->StretchToParent();
        canvas->AddComponent<Widgets::Popup::PopupCanvas>();
    }

    void TearDown() override {
        Widgets::Popup::PopupManager::Reset();
        Engine::SaveStore::CloseDefault();
    }

    // Frames of 0.1 s.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Tick(0.1f);
    }

    // Opens the popup from its real content and runs the frame in which it starts.
    template <typename T>
    T* Open(const std::string& name, std::any data = {}) {
        const size_t before = Widgets::Popup::PopupManager::OpenPopups().size();
        Widgets::Popup::PopupManager::ShowPopup(name, std::move(data));
        // Waits at most 500 frames, 50 s of scene time, and stops at the first frame in which the
        // count changes.
        for (int i = 0; i < 500 && Widgets::Popup::PopupManager::OpenPopups().size() == before; ++i) Frames(1);
        auto open = Widgets::Popup::PopupManager::OpenPopups();
        // Exactly one more popup must be open, so other popups may already be showing. Callers get
        // null on failure and have to check for it.
        if (open.size() != before + 1) {
            ADD_FAILURE() << name << " did not open";
            return nullptr;
        }
        Frames(1);
        T* popup = dynamic_cast<T*>(open.back());
        if (!popup) ADD_FAILURE() << name << " has no " << typeid(T).name() << " on its root";
        return popup;
    }

    // The object at a slash-separated path of names below `root`.
    static Engine::GameObject* Find(Engine::GameObject* root, const std::string& path) {
        Engine::Transform* t = root->transform();
        size_t start = 0;
        while (t && start <= path.size()) {
            // The last part has no slash after it, so npos is cut to the path's length.
            // "Content/Panel" gives 0 to 7, then 8 to 13; start becomes 14, past the size of 13,
            // and the walk ends.
            const size_t end = std::min(path.find('/', start), path.size());
            const std::string part = path.substr(start, end - start);
            Engine::Transform* next = nullptr;
            // The first child with the name wins where siblings share it.
            for (size_t i = 0; i < t->childCount() && !next; ++i)
                if (t->GetChild(i)->gameObject()->name() == part) next = t->GetChild(i);
            t = next;
            start = end + 1;
        }
        if (!t) ADD_FAILURE() << "no " << path << " below " << root->name();
        return t ? t->gameObject() : nullptr;
    }

    static Domain::Account& Account() { return Domain::AccountManager::Instance().Account(); }

    // Members are destroyed in reverse order, so the scene goes before the directory object;
    // dataDir also needs temp to be built first.
    TestSupport::TempDir temp{"popups"};
    std::filesystem::path dataDir = temp.path();
    Engine::Scene scene;
    std::vector<Sent> sent;
};

}  // namespace Ondrel::Game::UI::Popups::Testing
