#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "widgets/popup/Popup.h"

using namespace Engine;
using Ondrel::Widgets::Popup::Popup;

namespace {

// A popup as the game lays them out, on a canvas that keeps 0.0825 mm per unit: a 1000x640
// window with a ribbon standing 50 units over its top and a 120-unit close button on its corner.
struct FitFixture {
    Scene scene;
    Popup* popup = nullptr;
    RectTransform* panel = nullptr;
    RectTransform* ribbon = nullptr;
    RectTransform* close = nullptr;

    FitFixture() {
        GameObject* root = scene.CreateGameObject("PopupCanvas");
        root->AddComponent<RectTransform>();
        auto* canvas = root->AddComponent<Canvas>();
        canvas->fitInside = true;
        canvas->minMillimetresPerUnit = 0.0825f;
        GameObject* go = scene.CreateGameObject("Popup", root->transform());
        go->AddComponent<RectTransform>();
        popup = go->AddComponent<Popup>();
        RectTransform* content = Rect("Content", go, {0, 0});
        content->anchorMin = {0, 0};
        content->anchorMax = {1, 1};
        popup->content = content;
        panel = Rect("Panel", content->gameObject(), {1000, 640});
        panel->gameObject()->AddComponent<Image>();
        ribbon = Rect("Ribbon", panel->gameObject(), {560, 132});
        ribbon->anchorMin = ribbon->anchorMax = {0.5f, 1.0f};
        ribbon->anchoredPosition = {0, -16};
        close = Rect("CloseButton", panel->gameObject(), {120, 120});
        close->anchorMin = close->anchorMax = {1.0f, 1.0f};
        close->anchoredPosition = {-24, -24};
        close->gameObject()->AddComponent<Image>();
        close->gameObject()->AddComponent<Button>();
    }
    RectTransform* Rect(const char* name, GameObject* parent, glm::vec2 size) {
        auto* r = scene.CreateGameObject(name, parent->transform())->AddComponent<RectTransform>();
        r->sizeDelta = size;
        return r;
    }
};

}  // namespace

// A desktop window shows the popup as laid out; a 4.6" 1080p phone (a canvas 693 units tall)
// shrinks it until the ribbon clears the top edge; a 3" phone would need more than the 9 mm of
// the close button allows, so it stops there. A screen turned back refits.
TEST(PopupFitTest, APopupShrinksToFitAShortCanvasButKeepsItsControlsAtNineMillimetres) {
    struct Case {
        int w, h;
        float dpi;
        float scale;
        bool fits;
    };
    FitFixture f;
    for (const Case& c : {Case{1920, 1080, 96, 1.0f, true}, Case{1920, 1080, 480, 0.915f, true},
                          Case{1280, 720, 480, 0.909f, false}, Case{2400, 1080, 405, 1.0f, true}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.dpi << " dpi");
        Screen::SetMetrics(c.w, c.h, c.dpi, {});
        f.scene.RunFrames(1);
        EXPECT_NEAR(f.popup->fitScale(), c.scale, 0.002f);
        const glm::vec4 p = f.panel->screenRect(), r = f.ribbon->screenRect(), b = f.close->screenRect();
        const float top = std::max(r.y + r.w, b.y + b.w);
        EXPECT_EQ(top <= c.h && p.y >= 0.0f && p.x >= 0.0f && p.x + p.z <= c.w, c.fits);
        EXPECT_GE(std::min(b.z, b.w) / Screen::PixelsPerMillimetre(), 8.99f);
    }
}
