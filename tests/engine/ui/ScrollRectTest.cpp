#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiLayoutAudit.h"
#include "tests/engine/ui/UiFixture.h"

using namespace Engine;

namespace {

// A 400x300 clipping window in the middle of a 1920x1080 screen at 96 dpi (x 760..1160,
// y 390..690), scrolling a column of ten 400x100 buttons (1000 units tall, 700 of them hidden at
// first). Button i spans y 690 - 100 (i + 1) .. 690 - 100 i before any scroll.
class ScrollRectTest : public UiFixture {
protected:
    void SetUp() override {
        Screen::SetMetrics(1920, 1080, 96.0f, {});
        RectTransform* w = Rect("Window", canvas, {400, 300});
        w->gameObject()->AddComponent<Image>()->color = {1, 1, 1, 0};
        w->gameObject()->AddComponent<RectMask>();
        window = w->gameObject()->AddComponent<ScrollRect>();
        RectTransform* column = Rect("Column", w, {400, 1000});
        column->anchorMin = column->anchorMax = column->pivot = {0.5f, 1.0f};
        window->content = column;
        for (int i = 0; i < 10; ++i) {
            RectTransform* r = Rect("Item" + std::to_string(i), column, {400, 100});
            r->anchorMin = r->anchorMax = {0.5f, 1.0f};
            r->anchoredPosition = {0, -50.0f - 100.0f * i};
            r->gameObject()->AddComponent<Image>();
            auto* b = r->gameObject()->AddComponent<Button>();
            b->onClick += [this, i] { clicked.push_back(i); };
        }
        Frame();
    }
    // A finger down at `from`, moved to `to` in `steps` frames, lifted there.
    void Drag(glm::vec2 from, glm::vec2 to, int steps = 4) {
        Input().PointerDown(0, from);
        Frame();
        for (int s = 1; s <= steps; ++s) {
            Input().PointerMove(0, from + (to - from) * (static_cast<float>(s) / steps));
            Frame();
        }
        Input().PointerUp(0, to);
        Frame();
    }

    ScrollRect* window = nullptr;
    std::vector<int> clicked;
};

}  // namespace

// A finger on a button that moves further than the threshold scrolls the column with it and
// clicks nothing; one that stays within it is a tap. The scroll stops at both ends and turns back
// with the finger.
TEST_F(ScrollRectTest, ADragScrollsWithTheFingerAndOpensNothingATapStillClicks) {
    // 2.5 mm at 96 dpi is 9.4 pixels.
    Drag({960, 640}, {962, 646});
    EXPECT_EQ(clicked, std::vector<int>{0});
    EXPECT_FLOAT_EQ(window->scroll(), 0.0f);
    clicked.clear();

    Drag({960, 640}, {960, 790});
    EXPECT_TRUE(clicked.empty());
    EXPECT_FLOAT_EQ(window->scroll(), 150.0f);
    EXPECT_FALSE(window->dragging());
    // Item 2 (y 390..490 before) now stands at 540..640: a tap there opens it.
    Tap({960, 600});
    EXPECT_EQ(clicked, std::vector<int>{2});
    clicked.clear();

    // Far past the bottom end: 700 at most; then back down by 100 from there.
    Input().PointerDown(0, {960, 400});
    Frame();
    Input().PointerMove(0, {960, 1070});
    Frame();
    EXPECT_FLOAT_EQ(window->scroll(), 700.0f);
    Input().PointerMove(0, {960, 970});
    Frame();
    EXPECT_FLOAT_EQ(window->scroll(), 600.0f);
    Input().PointerUp(0, {960, 970});
    Frame();
    // And past the top end.
    Drag({960, 680}, {960, 10});
    EXPECT_FLOAT_EQ(window->scroll(), 0.0f);
    EXPECT_TRUE(clicked.empty());
}

// What is scrolled out of the window is neither drawn nor hit: item 3 lies wholly below it, item
// 2 half inside once the column has moved up by 50.
TEST_F(ScrollRectTest, ContentOutsideTheWindowIsClippedFromDrawingAndFromFingers) {
    window->SetScroll(50.0f);
    Frame();
    const UiDrawList list = Draw();
    int drawnItems = 0;
    for (const UiQuad& q : list.quads) {
        if (!q.clipped()) continue;
        ++drawnItems;
        EXPECT_EQ(q.clip, glm::vec4(760, 390, 1160, 690));
    }
    // Items 0 (half), 1 and 2 (half) and 3.. not at all.
    EXPECT_EQ(drawnItems, 4);
    // Under the window, over item 3: nothing takes the tap.
    Tap({960, 370});
    // Inside the window, over item 3's upper half (390..440).
    Tap({960, 420});
    EXPECT_EQ(clicked, std::vector<int>{3});

    // The layout check sees the window's contents as they show: nothing outside the screen or
    // over anything, though the column runs far below the window.
    window->SetScroll(0.0f);
    RectTransform* below = Rect("Below", canvas, {400, 80}, {0, -300});
    below->gameObject()->AddComponent<Image>();
    Frame();
    EXPECT_TRUE(UiLayoutAudit{}.Check(scene).empty());
}

// A slider in a scrolling window keeps its finger: dragging across it sets its value.
TEST_F(ScrollRectTest, ASliderInTheWindowKeepsItsDrag) {
    RectTransform* item = scene.Find("Canvas/Window/Column/Item0")->GetComponent<RectTransform>();
    RectTransform* r = Rect("Slider", item, {400, 100});
    r->gameObject()->AddComponent<Image>();
    auto* slider = r->gameObject()->AddComponent<Slider>();
    Frame();
    Drag({780, 640}, {1140, 660});
    EXPECT_FLOAT_EQ(window->scroll(), 0.0f);
    EXPECT_GT(slider->value(), 0.9f);
}
