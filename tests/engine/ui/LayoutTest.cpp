/*
 * Checks where rectangles end up on the screen, from anchors, pivots, offsets, scale and layout
 * groups. Elements are placed in canvas units, the canvas scale turns these into pixels, and the
 * results are compared as x, y, width and height with y growing upwards. The reference size is
 * 1920 x 1080, where one unit is one pixel; other screen sizes bring the scale into the sums.
 * Layout groups place their children when arranged, be it directly, by drawing or by running a
 * frame.
 */
#include <gtest/gtest.h>

#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiFixture.h"

using namespace Engine;

namespace {

class LayoutTest : public UiFixture {};

// Compares x, y, width and height one by one, with a tolerance for the rounding that scaling
// brings.
void ExpectRect(glm::vec4 actual, glm::vec4 expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f);
    EXPECT_NEAR(actual.y, expected.y, 0.01f);
    EXPECT_NEAR(actual.z, expected.z, 0.01f);
    EXPECT_NEAR(actual.w, expected.w, 0.01f);
}

}  // namespace

TEST_F(LayoutTest, AnchoredRectsFollowTheScreenThroughTheCanvasScale) {
    // A corner button, a panel inset from every edge and a tray along the bottom.
    RectTransform* corner = Rect("Corner", canvas, {200, 100});
    // With anchors and pivot all at the upper right, the position is the distance between the two
    // upper right corners. Its left edge therefore lies 20 + 200 = 220 units from the right of the
    // screen.
    corner->anchorMin = corner->anchorMax = corner->pivot = {1, 1};
    corner->anchoredPosition = {-20, -20};
    RectTransform* panel = Rect("Panel", canvas, {0, 0});
    panel->anchorMin = {0, 0};
    panel->anchorMax = {1, 1};
    // The offsets are measured from the anchors, so the anchors are set first. With the anchors at
    // opposite corners they act as margins, and the size follows the screen.
    panel->SetOffsetMin({50, 50});
    panel->SetOffsetMax({-50, -50});
    RectTransform* tray = Rect("Tray", canvas, {1600, 200});
    tray->anchorMin = tray->anchorMax = tray->pivot = {0.5f, 0};

    struct Case {
        int w, h;
        float match, scale;
    } cases[] = {
        {1920, 1080, 0.5f, 1.0f},    {1280, 720, 0.5f, 2.0f / 3.0f},
        {1080, 1920, 0.5f, 1.0f},  // tall: the width and height ratios blend to 1
        {1080, 1920, 0.0f, 0.5625f}, {1080, 1920, 1.0f, 1920.0f / 1080.0f},
    };
    // At 1080 x 1920 the width ratio is 0.5625 and the height ratio 1.7778. Their even blend is 1
    // because they are combined as a geometric mean; a plain average would be 1.17. A match of 0
    // takes the width ratio alone and 1 the height ratio.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " match " << c.match);
        Screen::SetSize(c.w, c.h);
        canvas->matchWidthOrHeight = c.match;
        float s = c.scale, W = static_cast<float>(c.w), H = static_cast<float>(c.h);
        EXPECT_NEAR(canvas->scaleFactor(), s, 1e-4f);
        // At 1280 x 720 the scale is 2/3, so x is 1280 - 146.67 = 1133.33 and y is 720 - 80 = 640.
        ExpectRect(corner->screenRect(), {W - 220 * s, H - 120 * s, 200 * s, 100 * s});
        ExpectRect(panel->screenRect(), {50 * s, 50 * s, W - 100 * s, H - 100 * s});
        ExpectRect(tray->screenRect(), {W / 2 - 800 * s, 0, 1600 * s, 200 * s});
        // rect() is in the element's own units, relative to its pivot.
        ExpectRect(panel->rect(), {-(W / s - 100) / 2, -(H / s - 100) / 2, W / s - 100, H / s - 100});
        // The draw list agrees with the layout.
        corner->gameObject()->AddComponent<Image>();
        ExpectRect(Draw().quads.at(0).rect, corner->screenRect());
        // The image is taken off at once, so the next pass can add one again and find it as the
        // first quad.
        Object::DestroyImmediate(corner->GetComponent<Image>());
    }
}

TEST_F(LayoutTest, OffsetsAnchoredPositionAndSizeDeltaDescribeTheSameRect) {
    RectTransform* r = Rect("R", canvas, {300, 100}, {40, 10});
    r->pivot = {0, 1};
    // The pivot is now the upper left corner, so the position (40, 10) is that corner. The bottom
    // is 10 - 100 = -90 and the right edge 40 + 300 = 340.
    EXPECT_EQ(r->offsetMin(), glm::vec2(40, -90));
    EXPECT_EQ(r->offsetMax(), glm::vec2(340, 10));
    r->SetOffsetMax({400, 10});  // right edge moves out, the rest stays
    EXPECT_EQ(r->offsetMin(), glm::vec2(40, -90));
    // Moving the right edge from 340 to 400 adds 60 to the width of 300.
    EXPECT_EQ(r->sizeDelta, glm::vec2(360, 100));
    std::array<glm::vec3, 4> corners;
    r->GetWorldCorners(corners);
    // The anchors sit at the centre of the canvas, (960, 540), so the lower left corner is 960 +
    // 40 and 540 - 90.
    EXPECT_EQ(corners[0], glm::vec3(1000, 450, 0));  // bottom left
    EXPECT_EQ(corners[2], glm::vec3(1360, 550, 0));  // top right
}

TEST_F(LayoutTest, LocalScaleShrinksAboutThePivotAndKeepsChildrenInside) {
    RectTransform* popup = Rect("Popup", canvas, {800, 600});
    RectTransform* close = Rect("Close", popup, {100, 100});
    close->anchorMin = close->anchorMax = close->pivot = {1, 1};
    popup->transform()->SetLocalScale({0.5f, 0.5f, 1});
    // Half of 800 x 600 about the centre is 400 x 300, starting at 960 - 200 and 540 - 150. The
    // button hangs on the popup's upper right corner at (1160, 690) and is itself halved to 50 x
    // 50.
    ExpectRect(popup->screenRect(), {760, 390, 400, 300});
    ExpectRect(close->screenRect(), {1110, 640, 50, 50});
    EXPECT_EQ(close->size(), glm::vec2(100, 100));  // units do not change with scale
    popup->transform()->SetLocalScale({0, 0, 1});
    // A popup that opens from scale 0 still reports its full size, so layout done at that moment
    // has real numbers to work with.
    EXPECT_EQ(popup->size(), glm::vec2(800, 600));
}

TEST_F(LayoutTest, TransformLocalPositionMovesTheRectInParentUnits) {
    Screen::SetSize(1280, 720);
    RectTransform* toast = Rect("Toast", canvas, {400, 100});
    glm::vec4 before = toast->screenRect();
    toast->transform()->SetLocalPosition({0, -200, 0});
    glm::vec4 after = toast->screenRect();
    // 200 units at a scale of 2/3 are 133.33 pixels.
    EXPECT_NEAR(after.y - before.y, -200 * 2 / 3.0f, 1e-3f);
    EXPECT_EQ(after.x, before.x);
    EXPECT_NEAR(toast->localPosition().y, -200, 1e-3f);
    toast->SetLocalPosition({0, 300});  // through anchoredPosition; the transform keeps its part
    EXPECT_NEAR(toast->screenRect().y - before.y, 300 * 2 / 3.0f, 1e-3f);
    // The local position is the sum of two parts. The transform keeps its -200, so the anchored
    // part has to supply 500 for the total to be 300.
    EXPECT_EQ(toast->transform()->localPosition().y, -200);
}

TEST_F(LayoutTest, ScreenAndLocalPositionsForPlacingOneRectOverAnother) {
    Screen::SetSize(1280, 720);
    RectTransform* parent = Rect("Parent", canvas, {1000, 800}, {100, 0});
    RectTransform* icon = Rect("Icon", canvas, {120, 120});
    icon->anchorMin = icon->anchorMax = {0, 0};
    icon->anchoredPosition = {300, 150};
    RectTransform* hollow = Rect("Hollow", parent, {150, 150});

    // The two rects have different parents and anchors, so the screen is the common ground. The
    // icon sits at pixel (200, 100), which is (-660, -390) units from the canvas centre and (-760,
    // -390) from the centre of the hollow's parent.
    hollow->SetScreenPosition(icon->screenPosition());
    EXPECT_NEAR(glm::distance(hollow->screenPosition(), icon->screenPosition()), 0, 0.01f);

    glm::vec2 local;
    // The result comes back through the second argument, so the test stops here if the conversion
    // reports failure.
    ASSERT_TRUE(parent->ScreenPointToLocalPoint(glm::vec2(640, 360) + glm::vec2(20, 10), local));
    EXPECT_NEAR(local.x, 30 - 100, 0.01f);  // 20 px is 30 units at 2/3 scale; the parent sits 100 units right
    EXPECT_NEAR(local.y, 15, 0.01f);
    hollow->SetLocalPosition(local + glm::vec2(0, -130));
    EXPECT_NEAR(hollow->localPosition().x, local.x, 0.01f);
    EXPECT_NEAR(hollow->localPosition().y, local.y - 130, 0.01f);
}

TEST_F(LayoutTest, HorizontalGroupLaysOutActiveChildrenWithSpacingPaddingAndAlignment) {
    RectTransform* row = Rect("Tray", canvas, {1000, 200});  // screen x 460..1460, y 440..640
    auto* layout = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    layout->spacing = 20;
    // The padding is given as left, right, top, bottom: 30 + 10 leaves 960 of the width, and the
    // bottom 40 lifts the row from 440 to 480.
    layout->padding = {30, 10, 0, 40};
    layout->childAlignment = TextAnchor::LowerCenter;
    RectTransform* a = Rect("A", row, {100, 100});
    RectTransform* hidden = Rect("Hidden", row, {100, 100});
    RectTransform* b = Rect("B", row, {200, 50});
    hidden->gameObject()->SetActive(false);
    Draw();  // layouts run before drawing
    // Row of 100 + 20 + 200 centred in the padded 960 wide space starting at 30.
    float left = 460 + 30 + (960 - 320) / 2.0f;
    ExpectRect(a->screenRect(), {left, 480, 100, 100});
    // The inactive child takes neither width nor spacing, so the second box starts 100 + 20 after
    // the first.
    ExpectRect(b->screenRect(), {left + 120, 480, 200, 50});

    hidden->gameObject()->SetActive(true);  // an icon coming back takes its place again
    layout->childAlignment = TextAnchor::UpperLeft;
    Frame();  // and in LateUpdate
    // The row now starts at 460 + 30 = 490 and hangs from the top edge, 640, so a box 100 high
    // starts at 540 and one 50 high at 590. The child shown again stands between the others, its
    // place among the siblings.
    ExpectRect(a->screenRect(), {490, 540, 100, 100});
    ExpectRect(hidden->screenRect(), {610, 540, 100, 100});
    ExpectRect(b->screenRect(), {730, 590, 200, 50});
}

TEST_F(LayoutTest, GridFillsRowsFromTheUpperLeft) {
    RectTransform* grid = Rect("Grid", canvas, {500, 400});  // x 710..1210, y 340..740
    auto* layout = grid->gameObject()->AddComponent<GridLayoutGroup>();
    layout->cellSize = {100, 80};
    layout->spacing = {10, 20};
    std::vector<RectTransform*> cells;
    // The children start as 1 x 1 units to show that the grid gives them the cell size.
    for (int i = 0; i < 7; ++i) cells.push_back(Rect("Cell", grid, {1, 1}));
    layout->Arrange();
    EXPECT_EQ(layout->ColumnCount(7), 4);  // (500 + 10) / 110
    // The first cell hangs from the top, 740 - 80 = 660. The fourth starts 3 * 110 = 330 further
    // right, and the fifth opens the second row, 80 + 20 lower.
    ExpectRect(cells[0]->screenRect(), {710, 660, 100, 80});
    ExpectRect(cells[3]->screenRect(), {1040, 660, 100, 80});
    ExpectRect(cells[4]->screenRect(), {710, 560, 100, 80});

    layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    layout->constraintCount = 3;
    layout->childAlignment = TextAnchor::UpperCenter;
    layout->Arrange();
    ExpectRect(cells[3]->screenRect(), {710 + 90, 560, 100, 80});  // 3 columns, 320 wide, centred in 500
    // The last row holds a single cell, yet it starts at the left of the centred block: the
    // alignment moves the grid as a whole and does not centre a short row by itself.
    ExpectRect(cells[6]->screenRect(), {710 + 90, 460, 100, 80});
}
