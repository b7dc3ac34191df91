#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiLayoutAudit.h"
#include "tests/engine/ui/UiFixture.h"

using namespace Engine;

namespace {

// Screens of every shape: the canvas fits the reference rectangle inside the safe area, never
// below a physical size per unit, and the audit finds what a player would see wrong.
class ScreenFitTest : public UiFixture {
protected:
    RectTransform* ButtonAt(const std::string& name, glm::vec2 size, glm::vec2 anchor, glm::vec2 pos) {
        RectTransform* r = Rect(name, canvas, size, pos);
        r->anchorMin = r->anchorMax = r->pivot = anchor;
        r->gameObject()->AddComponent<Image>();
        r->gameObject()->AddComponent<Button>();
        return r;
    }

    bool Mentions(const std::vector<std::string>& problems, const std::string& what) {
        return std::any_of(problems.begin(), problems.end(),
                           [&](const std::string& p) { return p.find(what) != std::string::npos; });
    }
};

TEST_F(ScreenFitTest, TheCanvasFitsTheSafeAreaAndKeepsItsUnitsPhysicallyLargeEnough) {
    canvas->fitInside = true;
    canvas->minMillimetresPerUnit = 0.0825f;  // a 110-unit button is 9 mm
    RectTransform* corner = ButtonAt("Corner", {220, 120}, {0, 1}, {20, -20});
    struct Case {
        int w, h;
        float dpi;
        SafeInsets insets;
        float scale;
    } cases[] = {
        {1920, 1080, 96, {}, 1.0f},
        {2048, 1536, 264, {}, 2048.0f / 1920.0f},                // 4:3: the width decides
        {2400, 1080, 405, {}, 0.0825f * 405.0f / 25.4f},         // a phone: the millimetres decide
        {2400, 1080, 96, {120, 120, 0, 60}, 1020.0f / 1080.0f},  // a notch and a home bar
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.dpi);
        Screen::SetMetrics(c.w, c.h, c.dpi, c.insets);
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
        const glm::vec4 r = corner->screenRect();
        // The top-left corner of the safe area, 20 units in.
        EXPECT_NEAR(r.x, c.insets.left + 20 * c.scale, 0.01f);
        EXPECT_NEAR(r.y + r.w, c.h - c.insets.top - 20 * c.scale, 0.01f);
        EXPECT_GE(std::min(r.z, r.w) / Screen::PixelsPerMillimetre(), 9.0f - 1e-3f);
    }
}

TEST_F(ScreenFitTest, TheAuditNamesOverlapsElementsOutsideTheSafeAreaAndSmallTargets) {
    Screen::SetMetrics(2400, 1080, 405, {100, 0, 0, 0});
    RectTransform* back = ButtonAt("Back", {240, 160}, {0, 1}, {-60, 0});  // reaches into the notch
    ButtonAt("Tiny", {60, 60}, {0.5f, 0.5f}, {0, 0});                      // about 4 mm at 405 dpi
    RectTransform* panel = Rect("Panel", canvas, {400, 100}, {700, 200});
    panel->gameObject()->AddComponent<Image>();
    ButtonAt("OnPanel", {200, 200}, {0.5f, 0.5f}, {700, 200});  // a sibling over the panel
    RectTransform* label = Rect("Label", back, {0, 0});         // inside its button: fine
    label->anchorMin = {0, 0};
    label->anchorMax = {1, 1};
    label->gameObject()->AddComponent<Image>();
    RectTransform* dim = Rect("Dim", canvas, {0, 0});  // covers the whole screen: a backdrop
    dim->StretchToParent();
    dim->coverScreen = true;
    dim->gameObject()->AddComponent<Image>()->color = {0, 0, 0, 0.5f};

    const auto problems = UiLayoutAudit{}.Check(scene);
    EXPECT_TRUE(Mentions(problems, "Canvas/Back (") && Mentions(problems, "outside the safe area (100, 0)"))
        << testing::PrintToString(problems);
    EXPECT_TRUE(Mentions(problems, "Canvas/Tiny is 4.1 mm across, under 9.0 mm")) << testing::PrintToString(problems);
    EXPECT_TRUE(Mentions(problems, "Canvas/Panel") && Mentions(problems, "overlaps Canvas/OnPanel"))
        << testing::PrintToString(problems);
    EXPECT_FALSE(Mentions(problems, "overlaps Canvas/Back/Label")) << testing::PrintToString(problems);
    EXPECT_FALSE(Mentions(problems, "Dim")) << testing::PrintToString(problems);

    // Moved clear of the notch and each other, and made big enough: nothing to say.
    back->anchoredPosition = {20, -20};
    Object::DestroyImmediate(scene.Find("Canvas/Tiny"));
    panel->anchoredPosition = {700, -200};
    EXPECT_TRUE(UiLayoutAudit{}.Check(scene).empty()) << testing::PrintToString(UiLayoutAudit{}.Check(scene));

    // An opaque cover over everything (the request to turn the phone) hides what is under it.
    GameObject* over = Canvas("Over", 5)->gameObject();
    RectTransform* cover = Rect("Cover", over->GetComponent<Engine::Canvas>(), {0, 0});
    cover->StretchToParent();
    cover->coverScreen = true;
    cover->gameObject()->AddComponent<Image>();
    ButtonAt("Tiny", {60, 60}, {0.5f, 0.5f}, {0, 0});
    EXPECT_TRUE(UiLayoutAudit{}.Check(scene).empty()) << testing::PrintToString(UiLayoutAudit{}.Check(scene));
}

}  // namespace
