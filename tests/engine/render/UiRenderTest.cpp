#include <gtest/gtest.h>

#include "RenderTestScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiImageId.h"

using namespace Engine;

namespace {

class UiRenderTest : public Engine::Testing::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        render->SetUiSource(BuildUiDrawList);
        GameObject* go = scene->CreateGameObject("Canvas");
        go->AddComponent<RectTransform>();
        go->AddComponent<Canvas>();
        canvas = go->transform();
    }
    // A rectangle of `size` reference pixels (1920x1080) centred `pos` from the screen centre.
    GameObject* Rect(const char* name, Transform* parent, glm::vec2 size, glm::vec2 pos = {0, 0}) {
        GameObject* go = scene->CreateGameObject(name, parent);
        auto* r = go->AddComponent<RectTransform>();
        r->sizeDelta = size;
        r->anchoredPosition = pos;
        return go;
    }
    glm::ivec4 Px(int x, int y) { return glm::ivec4(window->ReadPixel(x, y)); }
    Transform* canvas = nullptr;
};

TEST_F(UiRenderTest, ButtonWithLabelDrawsRoundedOverTheWorld) {
    // The 640x360 screen is a third of the reference: the button is 200x80 pixels at the centre.
    GameObject* button = Rect("Play", canvas, {600, 240});
    auto* image = button->AddComponent<Image>();
    image->color = {0.20f, 0.75f, 0.35f, 1.0f};
    image->cornerRadius = 60.0f;  // 20 pixels
    button->AddComponent<Button>();
    auto* label = Rect("Label", button->transform(), {600, 240})->AddComponent<TextLabel>();
    label->SetText("PLAY");
    label->fontSize = 120.0f;
    label->color = {1, 1, 1, 1};
    scene->Tick(1.0f / 60.0f);

    // Left of the text, inside the button: the button's green.
    const glm::ivec4 body = Px(320 - 90, 180);
    EXPECT_NEAR(body.r, 51, 4);
    EXPECT_NEAR(body.g, 191, 4);
    EXPECT_NEAR(body.b, 89, 4);
    // The bounding box's corner pixel lies outside the rounded corner: sky shows there.
    const glm::ivec4 corner = Px(320 - 99, 180 - 39);
    EXPECT_GT(corner.b, corner.g);
    EXPECT_GT(corner.b, 150);
    // Just inside the straight edge, the button again.
    EXPECT_NEAR(Px(320 - 98, 180).g, 191, 6);
    // The label is white letters over the green: some pixels across the middle are near white.
    int white = 0;
    for (int x = 320 - 60; x < 320 + 60; ++x) {
        const glm::ivec4 p = Px(x, 180);
        if (p.r > 230 && p.g > 230 && p.b > 230) ++white;
    }
    EXPECT_GT(white, 6);
    EXPECT_GE(render->uiDrawList().quads.size(), 2u);
}

TEST_F(UiRenderTest, ImagesDrawUprightAndFollowTheirVersion) {
    auto img = std::make_shared<UiImage>();
    img->width = 1;
    img->height = 2;
    img->rgba = {255, 0, 0, 255, /* bottom row */ 0, 0, 255, 255};
    img->id = UiImageId::Next();
    img->version = 1;
    GameObject* go = Rect("Picture", canvas, {600, 600});
    auto* image = go->AddComponent<Image>();
    image->texture = img;
    scene->Tick(1.0f / 60.0f);
    // The image's first row is its top.
    EXPECT_GT(Px(320, 180 + 80).r, 200);
    EXPECT_LT(Px(320, 180 + 80).b, 50);
    EXPECT_GT(Px(320, 180 - 80).b, 200);

    // New pixels under the same id show once the version moves on, and only then.
    auto changed = std::make_shared<UiImage>(*img);
    changed->rgba = {0, 255, 0, 255, 0, 255, 0, 255};
    image->texture = changed;
    scene->Tick(1.0f / 60.0f);
    EXPECT_GT(Px(320, 180 + 80).r, 200) << "same id and version: the cached texture stays";
    changed->version = 2;
    scene->Tick(1.0f / 60.0f);
    EXPECT_GT(Px(320, 180 + 80).g, 200);
    EXPECT_LT(Px(320, 180 + 80).r, 50);
}

TEST_F(UiRenderTest, MalformedImageDrawsNothingInsteadOfReadingPastItsPixels) {
    auto img = std::make_shared<UiImage>();
    img->width = 64;
    img->height = 64;
    img->rgba = {255, 0, 0, 255};  // far too few
    img->id = UiImageId::Next();
    GameObject* go = Rect("Broken", canvas, {600, 600});
    go->AddComponent<Image>()->texture = img;
    scene->Tick(1.0f / 60.0f);
    const glm::ivec4 p = Px(320, 180);
    EXPECT_LT(p.r - p.g, 40) << "sky, not red";
}

}  // namespace
