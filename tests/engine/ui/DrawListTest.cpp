/*
 * Builds small UI trees and checks the list of quads drawn from them: their order, colour, alpha,
 * texture and rectangle. Draw() makes a fresh list from the current tree, so a test changes a
 * component and draws again to see the effect. Two tests go beyond the list, one loading image
 * files from disk and one letting a tween drive a group's alpha.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <filesystem>

#include "engine/tween/Ease.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/support/TempDir.h"

using namespace Engine;

namespace {

class DrawListTest : public UiFixture {
protected:
    // The rect is 100 x 100 units and the parent decides its place in the draw order. Opaque white
    // is the default so that a quad's alpha shows just what the groups did to it.
    Image* Img(const std::string& name, Component* parent, glm::vec4 color = glm::vec4(1)) {
        Image* i = Rect(name, parent, {100, 100})->gameObject()->AddComponent<Image>();
        i->color = color;
        return i;
    }
    // Draws anew on each call and gives the alphas in draw order, so indices match the order of
    // the tree.
    std::vector<float> Alphas() {
        std::vector<float> out;
        for (const UiQuad& q : Draw().quads) out.push_back(q.color.a);
        return out;
    }
};

}  // namespace

TEST_F(DrawListTest, CanvasesBySortOrderThenHierarchyOrder) {
    Engine::Canvas* front = Canvas("Front", 10);  // made before the back canvas, drawn after it
    Engine::Canvas* back = Canvas("Back", -5);
    Image* f = Img("F", front, {1, 0, 0, 1});
    Image* parent = Img("P", canvas, {0, 1, 0, 1});
    Image* child = Img("C", parent, {0, 0, 1, 1});
    Image* sibling = Img("S", canvas, {1, 1, 0, 1});
    Image* b = Img("B", back, {0, 1, 1, 1});
    // Two ways of not being drawn: this one has its whole object inactive, the next has just its
    // image component disabled. Neither colour may turn up in the lists below.
    Img("Hidden", canvas)->gameObject()->SetActive(false);
    Image* off = Img("Off", canvas);
    off->SetEnabled(false);

    std::vector<glm::vec4> colors;
    for (const UiQuad& q : Draw().quads) colors.push_back(q.color);
    // Every image has its own colour, which identifies its quad. Canvases come by sort order, -5
    // first and 10 last, and inside a canvas a parent is followed by its children before its next
    // sibling.
    EXPECT_EQ(colors, (std::vector<glm::vec4>{b->color, parent->color, child->color, sibling->color, f->color}));

    child->transform()->SetAsFirstSibling();  // still drawn after its parent
    sibling->transform()->SetAsFirstSibling();
    colors.clear();
    for (const UiQuad& q : Draw().quads) colors.push_back(q.color);
    EXPECT_EQ(colors, (std::vector<glm::vec4>{b->color, sibling->color, parent->color, child->color, f->color}));
}

TEST_F(DrawListTest, CanvasGroupAlphaMultipliesDownTheTree) {
    Image* outer = Img("Outer", canvas, {1, 1, 1, 0.8f});
    Image* inner = Img("Inner", outer);
    Img("Leaf", inner, {1, 1, 1, 0.5f});
    auto* g1 = outer->gameObject()->AddComponent<CanvasGroup>();
    auto* g2 = inner->gameObject()->AddComponent<CanvasGroup>();
    g1->alpha = 0.5f;
    g2->alpha = 0.5f;
    std::vector<float> a = Alphas();
    // The size is asserted first because the lines below index into the list.
    ASSERT_EQ(a.size(), 3u);
    EXPECT_FLOAT_EQ(a[0], 0.4f);    // its own colour times its group
    EXPECT_FLOAT_EQ(a[1], 0.25f);   // two groups
    EXPECT_FLOAT_EQ(a[2], 0.125f);  // two groups and its own colour

    // The inner group now drops the outer 0.5, so the inner image has 0.5 and the leaf 0.5 * 0.5 =
    // 0.25.
    g2->ignoreParentGroups = true;
    a = Alphas();
    EXPECT_FLOAT_EQ(a[1], 0.5f);
    EXPECT_FLOAT_EQ(a[2], 0.25f);

    g1->alpha = 0.0f;  // faded out: nothing of the outer element is drawn
    // The inner group must heed its parent again, otherwise it would keep its own 0.5 and still be
    // drawn.
    g2->ignoreParentGroups = false;
    EXPECT_TRUE(Alphas().empty());
}

TEST_F(DrawListTest, ImageCarriesItsTextureUvAndScaledCornerRadius) {
    Screen::SetSize(960, 540);  // half the reference: everything at half size
    Image* i = Img("Rounded", canvas);
    i->cornerRadius = 24;
    i->uv = {0, 0, 0.5f, 1};
    auto tex = std::make_shared<UiImage>();
    tex->width = 200;
    tex->height = 100;
    // Four bytes per pixel, matching the width and height set above.
    tex->rgba.assign(200 * 100 * 4, 255);
    i->texture = tex;
    i->preserveAspect = true;
    UiQuad q = Draw().quads.at(0);
    EXPECT_FLOAT_EQ(q.cornerRadius, 12);
    EXPECT_EQ(q.image, tex);
    EXPECT_EQ(q.uv, i->uv);
    // The 50 px square is centred on (480, 270), so x starts at 455, and a height of 25 puts y at
    // 270 - 12.5 = 257.5. The 2:1 shape is that of the whole 200 x 100 texture, although uv shows
    // just its left half.
    EXPECT_EQ(q.rect, glm::vec4(455, 257.5f, 50, 25));  // 2:1 inside a 50x50 square
}

TEST_F(DrawListTest, LoadsPngPixelsTopRowFirstAndNamesAMissingFile) {
    const TestSupport::TempDir dir("ui-png");
    std::string path = (dir / "two.png").string();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, 2, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<uint8_t*>(s->pixels);
    const uint8_t top[4] = {255, 0, 0, 255}, bottom[4] = {0, 0, 255, 128};
    // The second row is reached through the pitch, the byte length of a row, which may be longer
    // than the pixels need.
    std::copy(top, top + 4, px);
    std::copy(bottom, bottom + 4, px + s->pitch);
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);

    auto image = Image::LoadImageFile(path);
    ASSERT_EQ(image->width, 1);
    ASSERT_EQ(image->height, 2);
    // The red row must come first and the alpha of 128 must survive, so the loader neither flips
    // the image nor drops its transparency.
    EXPECT_EQ(std::vector<uint8_t>(image->rgba.begin(), image->rgba.end()),
              (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 128}));
    EXPECT_NE(image->id, 0u);

    std::string missing = (dir / "missing.png").string();
    try {
        Image::LoadImageFile(missing);
        ADD_FAILURE() << "no error for a missing file";
    } catch (const std::runtime_error& e) {
        // The message has to hold the full path, so that whoever reads the error knows which file
        // to look for.
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
}

TEST_F(DrawListTest, FadingAGroupWithATweenFadesWhatIsDrawn) {
    Image* panel = Img("Panel", canvas);
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    group->alpha = 0;
    UiTweens::Fade(group, 1.0f, 0.3f).SetEase(Ease::Linear);
    // At alpha 0 the panel yields no quad at all, so there is nothing to index until the fade has
    // begun.
    EXPECT_TRUE(Alphas().empty());
    scene.Advance(0.15f);
    ASSERT_EQ(Alphas().size(), 1u);
    // Half of the 0.3 s fade gives 0.5. The tolerance of 0.06 stands for 0.018 s of the fade, room
    // for the time being advanced in whole frames.
    EXPECT_NEAR(Alphas()[0], 0.5f, 0.06f);
    scene.Advance(0.3f);
    EXPECT_FLOAT_EQ(Alphas()[0], 1.0f);
}
