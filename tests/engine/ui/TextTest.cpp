/*
 * Draws text components through the whole UI path and inspects the resulting quads and their
 * images: size, tint, placement, wrapping and limits. Most tests set the text, call Draw() and
 * read the first quad, so changes to text, colour or screen size are observed through the next
 * draw list. Images are also compared between draws to tell a reused one from a newly rasterised
 * one.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiFont.h"
#include "tests/engine/ui/UiFixture.h"

using namespace Engine;

namespace {

class TextTest : public UiFixture {};

// Alpha is every fourth byte of the RGBA data, starting at index 3. An image without pixels gives
// 0.
int MaxAlpha(const UiImage& image) {
    int best = 0;
    for (size_t i = 3; i < image.rgba.size(); i += 4) best = std::max<int>(best, image.rgba[i]);
    return best;
}

}  // namespace

TEST_F(TextTest, LabelDrawsOneTintedQuadWithAnImageOfTheTextsSize) {
    RectTransform* r = Rect("Label", canvas, {600, 200});
    auto* label = r->gameObject()->AddComponent<TextLabel>();
    label->SetText("Level 12");
    label->fontSize = 48;
    label->color = {1, 0, 0, 1};

    UiDrawList list = Draw();
    ASSERT_EQ(list.quads.size(), 1u);
    const UiQuad& q = list.quads[0];
    ASSERT_TRUE(q.image);
    // One line at 48 px: roughly a font height tall and a few glyphs wide.
    EXPECT_GE(q.image->height, 40);
    EXPECT_LE(q.image->height, 80);
    EXPECT_GT(q.image->width, 120);
    EXPECT_LT(q.image->width, 400);
    EXPECT_EQ(q.image->rgba.size(), static_cast<size_t>(q.image->width * q.image->height * 4));
    // At least one pixel is fully opaque, so the glyphs really were rasterised; the red is carried
    // by the quad's colour.
    EXPECT_EQ(MaxAlpha(*q.image), 255);
    EXPECT_EQ(q.color, glm::vec4(1, 0, 0, 1));
    // Centred in its rectangle, which is centred on the screen.
    EXPECT_NEAR(q.rect.x + q.rect.z / 2, 960, 1.0);
    EXPECT_NEAR(q.rect.y + q.rect.w / 2, 540, 1.0);
}

TEST_F(TextTest, ImageIsKeptUntilTheTextOrItsSizeChanges) {
    auto* text = Rect("T", canvas, {800, 100})->gameObject()->AddComponent<Text>();
    text->SetText("Ready");
    // at() throws when nothing was drawn, so a missing quad fails the test instead of reading past
    // the end.
    auto first = Draw().quads.at(0).image;
    EXPECT_EQ(Draw().quads.at(0).image, first);  // same pixels, no re-rasterising

    text->color = {0, 1, 0, 1};  // colour is applied when drawn
    EXPECT_EQ(Draw().quads.at(0).image, first);

    text->SetText("Ready!");
    auto second = Draw().quads.at(0).image;
    EXPECT_NE(second, first);
    // The old image is still read here, after the redraw, so it must keep its own version number
    // while the new one counts up.
    EXPECT_EQ(second->id, first->id);  // same texture slot, new version
    EXPECT_GT(second->version, first->version);

    Screen::SetSize(1280, 720);  // smaller canvas scale: smaller glyphs
    auto third = Draw().quads.at(0).image;
    EXPECT_LT(third->height, second->height);
}

TEST_F(TextTest, AlignmentPlacesTheImageInsideTheRect) {
    struct Case {
        TextAnchor anchor;
        int column, row;  // 0 left/upper, 1 centre, 2 right/lower
    } cases[] = {{TextAnchor::UpperLeft, 0, 0}, {TextAnchor::MiddleRight, 2, 1}, {TextAnchor::LowerCenter, 1, 2}};
    RectTransform* r = Rect("T", canvas, {1000, 500});  // spans x 460..1460, y 290..790
    auto* text = r->gameObject()->AddComponent<Text>();
    text->SetText("Go");
    for (const Case& c : cases) {
        text->alignment = c.anchor;
        UiQuad q = Draw().quads.at(0);
        SCOPED_TRACE(static_cast<int>(c.anchor));
        // The free space is shared out by column: none, half or all of it to the left. A 100x60
        // image at MiddleRight would start at x = 460 + 900 = 1360.
        EXPECT_NEAR(q.rect.x, 460 + (1000 - q.rect.z) * c.column / 2.0f, 1);
        // Screen y grows upwards while rows count down from the top, hence 2 - row. The same 60
        // pixel high image in the middle row starts at y = 290 + 440 / 2 = 510.
        EXPECT_NEAR(q.rect.y, 290 + (500 - q.rect.w) * (2 - c.row) / 2.0f, 1);
    }
}

TEST_F(TextTest, WrapsAtTheRectWidthAndRendersChinese) {
    auto* text = Rect("T", canvas, {300, 400})->gameObject()->AddComponent<Text>();
    text->fontSize = 30;
    text->SetText("tap the board to place it on the water");
    UiQuad q = Draw().quads.at(0);
    EXPECT_LE(q.image->width, 300);
    EXPECT_GT(q.image->height, 2 * 30);  // several lines

    text->SetText("\xE4\xBD\xA0\xE5\xA5\xBD");  // two CJK ideographs (UTF-8)
    LogCapture log;
    q = Draw().quads.at(0);
    ASSERT_TRUE(q.image);
    EXPECT_GT(q.image->width, 0);
}

TEST_F(TextTest, RunawayTextStaysWithinTextureLimitsAndBadUtf8StillDraws) {
    auto* text = Rect("T", canvas, {300, 100})->gameObject()->AddComponent<Text>();
    text->wordWrap = false;
    text->fontSize = 200;
    text->SetText(std::string(150, 'W'));  // one line of about 28000 px
    UiQuad q = Draw().quads.at(0);
    // Wrapping is off, yet the image must still fit the limit in both directions.
    EXPECT_LE(q.image->width, UiFont::MaxImageSide);
    EXPECT_LE(q.image->height, UiFont::MaxImageSide);

    LogCapture log;
    text->SetText(std::string(4000, 'W'));  // too many lines even when wrapped: refused, said
    EXPECT_TRUE(Draw().quads.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not drawn"));

    text->fontSize = 30;
    // The bytes ff and fe never occur in valid UTF-8, and c3 opens a two-byte sequence that the
    // space after it breaks off.
    text->SetText("bad \xff\xfe\xc3 end");
    EXPECT_GT(Draw().quads.at(0).image->width, 0);
}

TEST_F(TextTest, EmptyTextDrawsNothing) {
    auto* text = Rect("T", canvas, {300, 100})->gameObject()->AddComponent<TextLabel>();
    EXPECT_TRUE(Draw().quads.empty());
    // No draw happens between the two calls, so the "x" must leave nothing behind.
    text->SetText("x");
    text->SetText("");
    EXPECT_TRUE(Draw().quads.empty());
}
