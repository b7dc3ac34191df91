/*
 * Shows a toast from its real content on a canvas added beside the fixture's popup canvas, then
 * checks its text, its duration and that it removes itself.
 */
#include <gtest/gtest.h>

#include "PopupFixture.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/TextLabel.h"
#include "widgets/toast/Toast.h"
#include "widgets/toast/ToastCanvas.h"

using namespace Engine;
using Ondrel::Widgets::Toast::Toast;

namespace {

class ToastContentTest : public Ondrel::Game::UI::Popups::Testing::PopupFixture {};

}  // namespace

TEST_F(ToastContentTest, ShowsItsMessageThenGoesAfterTwoSeconds) {
    GameObject* canvas = scene.CreateGameObject("ToastCanvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>()->StretchToParent();
    canvas->AddComponent<Ondrel::Widgets::Toast::ToastCanvas>();
    Toast::Show("No ad available");
    std::vector<Toast*> toasts;
    // The toast may take some frames to appear, so the scene is searched after each one.
    for (int i = 0; i < 500 && toasts.empty(); ++i) {
        Frames(1);
        toasts = scene.FindObjectsOfType<Toast>();
    }
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0]->messageText->text(), "No ad available");
    EXPECT_EQ(toasts[0]->duration, 2.0f);
    ObjectRef<GameObject> go(toasts[0]->gameObject());
    // 22 frames are 2.2 s, a little past the duration of 2 s.
    Frames(22);
    EXPECT_FALSE(go);
}
