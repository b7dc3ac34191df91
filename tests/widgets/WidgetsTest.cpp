/*
 * Runs popups and toasts in a real scene, loading them from prefab files written to a temporary
 * directory. The fixture registers the content types, writes the prefabs, points the asset root at
 * them and creates the two canvases. Tests then ask for a popup or toast by static call and tick
 * the scene in 0.1 s steps until it appears. Fade and lifetime checks count those same steps, so
 * the frame counts and the durations they are compared with must change together.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/AssetKeys.h"
#include "engine/assets/Assets.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/framework/ComponentCache.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiContentTypes.h"
#include "tests/support/TempDir.h"
#include "widgets/WidgetContentTypes.h"
#include "widgets/popup/Popup.h"
#include "widgets/popup/PopupCanvas.h"
#include "widgets/popup/PopupManager.h"
#include "widgets/toast/Toast.h"
#include "widgets/toast/ToastCanvas.h"

using namespace Engine;
using namespace Ondrel::Widgets;
using Popup::PopupManager;

namespace {

// A popup that remembers what it was shown with when it started.
class NotePopup : public Popup::Popup {
public:
    int starts = 0;
    std::string seen;

protected:
    void OnStart() override {
        ++starts;
        // The pointer form of any_cast gives null for data of another type or none, which leaves
        // seen empty instead of throwing.
        if (auto* s = std::any_cast<std::string>(&_data)) seen = *s;
    }
};

void Write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

class WidgetsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        UiContentTypes::Register();
        WidgetContentTypes::Register();
        // The suite set-up can run more than once in a process, as with gtest's repeat option, and
        // NotePopup is registered only the first time.
        static bool once = false;
        if (!once) {
            once = true;
            ComponentType<NotePopup>("NotePopup").Base<Popup::Popup>();
        }
    }
    void SetUp() override {
        // A template rather than valid JSON: SHOW is swapped for true or false below. The search
        // is case-sensitive, so it passes over "showMask".
        const std::string popup = R"({"name": "P", "rectTransform": {}, "components": [
              {"type": "NotePopup", "fields": {"mask": {"ref": "mask"}, "content": {"ref": "content"}, "showMask": SHOW}}],
            "children": [
              {"id": "mask", "name": "Mask", "rectTransform": {}, "components": [{"type": "Image"}]},
              {"id": "content", "name": "Content", "rectTransform": {"sizeDelta": [800, 600]}}]})";
        std::string dim = popup, clear = popup;
        dim.replace(dim.find("SHOW"), 4, "true");
        clear.replace(clear.find("SHOW"), 4, "false");
        Write(root / "Assets/Ondrel/Prefabs/Popups/Note.prefab", dim);
        Write(root / "Assets/Ondrel/Prefabs/Popups/Clear.prefab", clear);
        // DUR stays in the file until SetToastDuration replaces it, so a test that shows a toast
        // must call that first.
        Write(root / "Assets/Ondrel/Prefabs/Toast.prefab", R"({"name": "Toast", "rectTransform": {},
            "components": [{"type": "CanvasGroup"}, {"type": "Toast", "fields": {"duration": DUR, "messageText": {"ref": "text"}}}],
            "children": [{"id": "text", "name": "Text", "rectTransform": {}, "components": [{"type": "TextLabel"}]}]})");
        AssetKeys::SetContentRoot(root);
        // The manager's popups are reached through static calls, so it is reset both before and
        // after each test to keep one test's popups out of the next.
        PopupManager::Reset();
        GameObject* canvas = scene.CreateGameObject("PopupCanvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>()->StretchToParent();
        canvas->AddComponent<Popup::PopupCanvas>();
        GameObject* toasts = scene.CreateGameObject("ToastCanvas");
        toasts->AddComponent<Canvas>();
        toasts->AddComponent<RectTransform>()->StretchToParent();
        toasts->AddComponent<Toast::ToastCanvas>();
    }
    void TearDown() override { PopupManager::Reset(); }
    // Works once per test, before the toast is shown: it rewrites the prefab on disk, and after
    // that there is no DUR left to find.
    void SetToastDuration(float seconds) {
        const auto path = root / "Assets/Ondrel/Prefabs/Toast.prefab";
        std::ifstream in(path);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        text.replace(text.find("DUR"), 3, std::to_string(seconds));
        Write(path, text);
    }
    // Frames of 0.1 s.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Tick(0.1f);
    }
    // Popups load over several frames, so this ticks until enough are open, giving up after 500
    // frames (50 s of scene time). The loop accepts more than count, but the check after it wants
    // exactly that many.
    void UntilOpen(size_t count) {
        for (int i = 0; i < 500 && PopupManager::OpenPopups().size() < count; ++i) Frames(1);
        ASSERT_EQ(PopupManager::OpenPopups().size(), count);
    }
    // The prefab gives content no CanvasGroup, so one must have been added at run time before this
    // is called.
    static float Alpha(Popup::Popup* p) { return p->content->gameObject()->GetComponent<CanvasGroup>()->alpha; }

    // Order matters here: root takes its path from temp, and the scene, declared last, is
    // destroyed before the directory.
    TestSupport::TempDir temp{"widgets"};
    std::filesystem::path root = temp.path();
    Scene scene;
};

}  // namespace

TEST_F(WidgetsTest, PopupFadesInOverTheDimmedScreenAndOutBeforeItGoes) {
    PopupManager::ShowPopup("Note", std::string("hello"));
    UntilOpen(1);
    auto* p = static_cast<NotePopup*>(PopupManager::OpenPopups()[0]);
    EXPECT_EQ(p->popupName, "Note");
    EXPECT_EQ(p->transform()->parent(), Popup::PopupCanvas::Instance()->transform());
    Frames(1);  // started: layout, mask, OnStart
    EXPECT_EQ(p->starts, 1);
    EXPECT_EQ(p->seen, "hello");
    EXPECT_NEAR(p->mask->gameObject()->GetComponent<Image>()->color.a, 180.0f / 255.0f, 1e-6);
    EXPECT_EQ(p->mask->anchorMax, glm::vec2(1, 1));
    EXPECT_EQ(p->mask->offsetMax(), glm::vec2(1, 1));
    // With the starting frame this makes 0.5 s, enough for the fade-in to be over.
    Frames(4);
    EXPECT_FLOAT_EQ(Alpha(p), 1.0f);
    // The reference turns false once the object is destroyed, so the test can ask whether the
    // popup still exists without touching a stale pointer.
    ObjectRef<GameObject> go(p->gameObject());
    PopupManager::HidePopup("Note");
    // The popup leaves the open list at once, although its object lives on until the fade-out
    // ends.
    EXPECT_TRUE(PopupManager::OpenPopups().empty());
    // 0.2 s into a 0.3 s fade: still there, but partly transparent. The next three frames bring it
    // to 0.5 s.
    Frames(2);
    EXPECT_TRUE(go);
    EXPECT_LT(Alpha(p), 1.0f);
    Frames(3);
    EXPECT_FALSE(go);  // destroyed once the 0.3 s fade-out ended
}

TEST_F(WidgetsTest, SameNameTwiceClosesTheFirstLoadedAndUnknownNamesChangeNothing) {
    PopupManager::ShowPopup("Note", std::string("a"));
    PopupManager::ShowPopup("Note", std::string("b"));
    UntilOpen(2);
    Frames(1);
    auto open = PopupManager::OpenPopups();
    // Read from the list instead of assumed to be "a", so the test doesn't depend on which load
    // finishes first.
    const std::string firstSeen = static_cast<NotePopup*>(open[0])->seen;
    PopupManager::HidePopup("Nope");
    EXPECT_EQ(PopupManager::OpenPopups().size(), 2u);
    open[1]->Close();  // Close goes by name: the first-loaded one closes
    auto left = PopupManager::OpenPopups();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], open[1]);
    EXPECT_NE(static_cast<NotePopup*>(left[0])->seen, firstSeen);
}

// HidePopup finds no open popup to close and does not cancel the pending load, so the popup still
// opens.
TEST_F(WidgetsTest, HideBeforeTheLoadCompletesDoesNothing) {
    PopupManager::ShowPopup("Clear");
    PopupManager::HidePopup("Clear");
    UntilOpen(1);
    Frames(5);
    auto* p = PopupManager::OpenPopups()[0];
    EXPECT_EQ(p->mask->gameObject()->GetComponent<Image>()->color.a, 0.0f);  // no dimming, still laid over
    EXPECT_EQ(p->mask->anchorMin, glm::vec2(0, 0));
}

TEST_F(WidgetsTest, ShowAgainDuringTheFadeInKeepsTheFirstData) {
    PopupManager::ShowPopup("Note", std::string("first"));
    UntilOpen(1);
    auto* p = static_cast<NotePopup*>(PopupManager::OpenPopups()[0]);
    // Called before the first tick after opening, so OnStart has yet to read the data and would
    // see "second" if this call replaced it.
    p->Show(std::string("second"));
    Frames(1);
    EXPECT_EQ(p->seen, "first");
}

// The fixture's canvas is the first one. The newcomer must go without taking over Instance.
TEST_F(WidgetsTest, ASecondCanvasDestroysItselfAndTheFirstStays) {
    Popup::PopupCanvas* first = Popup::PopupCanvas::Instance();
    GameObject* dup = scene.CreateGameObject("Another");
    dup->AddComponent<Canvas>();
    dup->AddComponent<Popup::PopupCanvas>();
    ObjectRef<GameObject> dupRef(dup);
    Frames(1);
    EXPECT_FALSE(dupRef);
    EXPECT_EQ(Popup::PopupCanvas::Instance(), first);
}

TEST_F(WidgetsTest, ToastRisesStaysOpaqueForASecondFadesAndGoes) {
    SetToastDuration(3.0f);
    // Created before the toasts are shown so that it catches what Show logs.
    LogCapture log;
    Toast::Toast::Show("没有广告");
    Toast::Toast::Show("second");
    std::vector<Toast::Toast*> toasts;
    // Toasts load over several frames too, and they are looked up in the scene itself, again for
    // at most 500 frames.
    for (int i = 0; i < 500 && toasts.size() < 2; ++i) {
        Frames(1);
        toasts = scene.FindObjectsOfType<Toast::Toast>();
    }
    ASSERT_EQ(toasts.size(), 2u);
    // The search may return the toasts in either order, so they are sorted by text before the
    // checks.
    if (toasts[0]->messageText->text() != "没有广告") std::swap(toasts[0], toasts[1]);
    EXPECT_EQ(toasts[0]->messageText->text(), "没有广告");
    EXPECT_EQ(toasts[1]->messageText->text(), "second");
    auto logged = log.Entries();
    EXPECT_EQ(std::count_if(logged.begin(), logged.end(), [](auto& e) { return e.text == "没有广告"; }), 1);
    ObjectRef<GameObject> go(toasts[0]->gameObject());
    CanvasGroup* group = go->GetComponent<CanvasGroup>();
    Frames(1);  // Start: placed at y -200, rising
    Frames(9);  // 1.0 s after it started moving
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_GT(go->transform()->localPosition().y, -200.0f);
    // About 2 s in, between the opaque second and the end at 3 s, so alpha must lie strictly
    // between 0 and 1.
    Frames(10);
    EXPECT_GT(group->alpha, 0.0f);
    EXPECT_LT(group->alpha, 1.0f);
    // 1 + 9 + 10 + 11 frames make 3.1 s, just past the 3 s duration.
    Frames(11);
    EXPECT_FALSE(go);  // gone after its 3 s
}
