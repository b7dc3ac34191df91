#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "widgets/TopBarFit.h"

using namespace Engine;
using Ondrel::Widgets::TopBarFit;

namespace {

// The play screen's top bar in small: a panel anchored to the top-left corner with two labels,
// and a control column down the right-hand edge, on a canvas that keeps 0.0825 mm per unit.
struct TopBar {
    Scene scene;
    Canvas* canvas = nullptr;
    RectTransform* panel = nullptr;
    RectTransform* column = nullptr;
    RectTransform* name = nullptr;
    RectTransform* timer = nullptr;

    TopBar() {
        GameObject* root = scene.CreateGameObject("GameUI");
        root->AddComponent<RectTransform>();
        canvas = root->AddComponent<Canvas>();
        canvas->fitInside = true;
        canvas->minMillimetresPerUnit = 0.0825f;
        panel = Rect("InfoPanel", root, {0, 1}, {770, -80}, {540, 120});
        name = Rect("LevelName", panel->gameObject(), {0.5f, 0.5f}, {-115, 0}, {270, 100});
        timer = Rect("Timer", panel->gameObject(), {0.5f, 0.5f}, {135, 0}, {210, 100});
        column = Rect("Controls", root, {1, 0}, {-20, 0}, {240, -40});
        column->anchorMax = {1, 1};
        column->pivot = {1, 0.5f};
        auto* fit = root->AddComponent<TopBarFit>();
        fit->panel = panel;
        fit->column = column;
    }
    RectTransform* Rect(const char* n, GameObject* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
        auto* r = scene.CreateGameObject(n, parent->transform())->AddComponent<RectTransform>();
        r->anchorMin = r->anchorMax = anchor;
        r->anchoredPosition = pos;
        r->sizeDelta = size;
        return r;
    }
};

}  // namespace

// Screens from a desktop window to a 4.6" 1080p phone: the panel keeps its full width where the
// column leaves room, and narrows (its left edge staying, its labels inside it and apart) where
// it would run under the column. A screen turned to a narrower one refits.
TEST(TopBarFitTest, ThePanelNarrowsToKeepClearOfTheControlColumn) {
    struct Case {
        int w, h;
        float dpi;
        bool full;
    };
    TopBar bar;
    for (const Case& c : {Case{1920, 1080, 96, true}, Case{2400, 1080, 405, true}, Case{1920, 1080, 401, true},
                          Case{1920, 1080, 480, false}, Case{1280, 720, 320, false}, Case{2048, 1536, 264, true}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.dpi << " dpi");
        Screen::SetMetrics(c.w, c.h, c.dpi, {});
        bar.scene.RunFrames(1);
        const glm::vec4 p = bar.panel->screenRect(), col = bar.column->screenRect();
        const float ppu = bar.panel->pixelsPerUnit();
        // 20 units of gap; the left edge stays 500 units in.
        EXPECT_LE(p.x + p.z + 20.0f * ppu, col.x + 0.5f);
        EXPECT_NEAR(p.x - bar.canvas->screenArea().x, 500.0f * ppu, 0.5f);
        EXPECT_EQ(bar.panel->sizeDelta.x == 540.0f, c.full);
        const glm::vec4 n = bar.name->screenRect(), t = bar.timer->screenRect();
        EXPECT_GE(n.x, p.x);
        EXPECT_LE(n.x + n.z, t.x + 0.5f);
        EXPECT_LE(t.x + t.z, p.x + p.z);
        EXPECT_FLOAT_EQ(bar.timer->transform()->localScale().x, c.full ? 1.0f : bar.panel->sizeDelta.x / 540.0f);
    }
}
