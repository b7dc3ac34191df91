/*
 * Feeds finger events to a UI and checks which control gets them and how it responds. The fixture
 * puts one button in the middle of the screen and counts its presses and clicks; tests add covers,
 * groups, canvases or other controls around it. Events go into the input first and take effect
 * when a frame runs, after which the tests read counters, tints and values. Coordinates are in
 * pixels with y upwards, and at the default screen size a pixel is one canvas unit.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Application.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/MaskHollow.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiFixture.h"

using namespace Engine;

namespace {

// A 200x100 button centred on the screen (x 860..1060, y 490..590) that counts its clicks.
class PointerTest : public UiFixture {
protected:
    // Needs a live canvas. One test calls this again by hand after clearing the scene, so it sets
    // up everything the button needs and leaves the counters to the caller.
    void SetUp() override {
        RectTransform* r = Rect("Button", canvas, {200, 100});
        r->gameObject()->AddComponent<Image>();
        button = r->gameObject()->AddComponent<Button>();
        button->onClick += [this] { ++clicks; };
        button->onPress += [this] { ++presses; };
    }
    // The cover is centred like the button and made later under the same canvas, so it lies on top
    // of the button.
    Image* Cover(const std::string& name, glm::vec2 size) {
        return Rect(name, canvas, size)->gameObject()->AddComponent<Image>();
    }

    Button* button = nullptr;
    int clicks = 0, presses = 0;
    const glm::vec2 centre{960, 540};
};

}  // namespace

TEST_F(PointerTest, ClickIsAPressAndAReleaseOverTheSameButton) {
    struct Case {
        const char* what;
        glm::vec2 from, to;
        int presses, clicks;
    } cases[] = {
        {"inside, moving within", {900, 520}, {1040, 580}, 1, 1},
        {"released outside", {960, 540}, {1200, 540}, 1, 0},
        {"pressed outside, released inside", {1200, 540}, {960, 540}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counters are shared by the cases, so they start from 0 each time.
        clicks = presses = 0;
        // The button ends at x = 1060, so 1200 is outside. Where the finger goes down decides the
        // press; a click needs both ends on the button.
        Swipe(c.from, c.to);
        EXPECT_EQ(presses, c.presses);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_FALSE(button->isPressed());
    }
}

TEST_F(PointerTest, PressedTintWhileHeldDisabledTintWhenNotInteractable) {
    Image* image = button->GetComponent<Image>();
    Input().PointerDown(0, centre);
    // The event is only queued until a frame runs, so the state is read after it.
    Frame();
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(image->stateTint, button->pressedColor);
    // The tint must reach the drawn quad, not just the field on the image.
    EXPECT_EQ(Draw().quads.at(0).color, button->pressedColor);
    Input().PointerUp(0, centre);
    Frame();
    EXPECT_EQ(image->stateTint, button->normalColor);
    button->interactable = false;
    // Switching interactable off shows in the tint once a frame has run.
    Frame();
    EXPECT_EQ(image->stateTint, button->disabledColor);
}

// The tint reads the groups above the button every frame, whichever way they come and go; the
// groups enabled in active objects are counted, and the count ends where it began.
TEST_F(PointerTest, TintFollowsTheGroupsAboveTheButtonAsTheyComeAndGo) {
    Image* image = button->GetComponent<Image>();
    // The count is shared by the whole program, so the test compares it with its starting value
    // and does not expect 0.
    const int groupsBefore = CanvasGroup::EnabledCount();
    CanvasGroup* group = nullptr;
    CanvasGroup* elsewhere = nullptr;
    // The steps build on each other: each one starts from what the earlier ones left, so their
    // order matters.
    struct Step {
        const char* what;
        std::function<void()> change;
        bool disabledTint;
    } steps[] = {
        {"no group", [] {}, false},
        {"a locked group above",
         [&] { (group = canvas->gameObject()->AddComponent<CanvasGroup>())->interactable = false; }, true},
        {"its component disabled", [&] { group->SetEnabled(false); }, false},
        {"enabled again", [&] { group->SetEnabled(true); }, true},
        {"unlocked", [&] { group->interactable = true; }, false},
        {"locked again", [&] { group->interactable = false; }, true},
        {"a locked group beside it, the one above gone",
         [&] {
             (elsewhere = Cover("Beside", {10, 10})->gameObject()->AddComponent<CanvasGroup>())->interactable = false;
             // Destroyed at once, so the frame after this step sees just the group beside the
             // button, which is no ancestor of it. The pointer is dead from here on and later
             // steps do not use it.
             Object::DestroyImmediate(group);
         },
         false},
        {"the one beside on an inactive object", [&] { elsewhere->gameObject()->SetActive(false); }, false},
        {"a locked group above again", [&] { canvas->gameObject()->AddComponent<CanvasGroup>()->interactable = false; },
         true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        Frame();
        EXPECT_EQ(image->stateTint, step.disabledTint ? button->disabledColor : button->normalColor);
        EXPECT_EQ(button->IsInteractable(), !step.disabledTint);
    }
    // Clearing takes away the groups still present, one on an inactive object and one on the
    // canvas, so the count is checked for both kinds of ending.
    scene.Clear();
    EXPECT_EQ(CanvasGroup::EnabledCount(), groupsBefore);
}

TEST_F(PointerTest, WhatLiesOverOrAroundTheButtonDecidesWhetherItIsReached) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        // A click count of 1 means the tap reached the button, 0 that something stopped it.
        int clicks;
    } cases[] = {
        {"plain", [] {}, 1},
        {"not interactable", [this] { button->interactable = false; }, 0},
        {"disabled component", [this] { button->SetEnabled(false); }, 0},
        {"group not interactable", [this] { canvas->gameObject()->AddComponent<CanvasGroup>()->interactable = false; },
         0},
        {"covered by an image",
         [this] {
             Cover("Cover", {400, 400});
         },
         0},
        {"covered by a non-target image",
         [this] {
             Cover("Cover", {400, 400})->raycastTarget = false;
         },
         1},
        {"covered by a group that lets rays through",
         [this] {
             Cover("Cover", {400, 400})->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
         },
         1},
        {"covered by a higher canvas",
         [this] {
             Engine::Canvas* top = Canvas("Top", 5);
             // Sort order 5 puts this canvas above the fixture's, so its image takes the tap. The
             // case with -1 shows the reverse: made later, but still below the button.
             Rect("Blocker", top, {400, 400})->gameObject()->AddComponent<Image>();
         },
         0},
        {"a lower canvas over it in creation order",
         [this] {
             Engine::Canvas* below = Canvas("Below", -1);
             Rect("Blocker", below, {400, 400})->gameObject()->AddComponent<Image>();
         },
         1},
        {"an inactive cover",
         [this] {
             Cover("Cover", {400, 400})->gameObject()->SetActive(false);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene.Clear();  // a fresh canvas and button for every case
        // Clearing destroyed the old canvas and button, so both pointers are replaced here, the
        // canvas first because SetUp puts the button on it. The case's own change comes last, as
        // it works on the new button.
        canvas = Canvas("Canvas");
        clicks = 0;
        SetUp();
        c.arrange();
        Tap(centre);
        EXPECT_EQ(clicks, c.clicks);
    }
}

TEST_F(PointerTest, PausingTheAppReleasesAHeldButtonWithoutAClick) {
    Input().PointerDown(0, centre);
    Frame();
    Application::SetPaused(true);
    // The release happens in a frame that runs while the app is paused. The finger was still over
    // the button, so an ordinary release would have counted as a click.
    Frame();
    // The pause is a program-wide setting, so it is lifted again before the checks.
    Application::SetPaused(false);
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(clicks, 0);
}

TEST_F(PointerTest, FingersThatStartOverTheUiAreMarked) {
    Input().PointerDown(0, centre);
    Input().PointerDown(1, {100, 100});
    Frame();
    // The mark tells where a finger went down: finger 0 on the button, finger 1 on an empty part
    // of the screen.
    EXPECT_TRUE(Input().FindFinger(0)->startedOverGui);
    EXPECT_FALSE(Input().FindFinger(1)->startedOverGui);
    EXPECT_TRUE(scene.System<EventSystem>().IsPointerOverGameObject(centre));
    button->GetComponent<Image>()->raycastTarget = false;
    // The answer changes with no frame in between, so it is worked out from the current state of
    // the image when asked.
    EXPECT_FALSE(scene.System<EventSystem>().IsPointerOverGameObject(centre));
}

TEST_F(PointerTest, TwoFingersOnTwoButtonsEachClickTheirOwn) {
    RectTransform* r = Rect("Other", canvas, {200, 100}, {0, 300});
    r->gameObject()->AddComponent<Image>();
    int other = 0;
    r->gameObject()->AddComponent<Button>()->onClick += [&] { ++other; };
    Input().PointerDown(0, centre);
    // The other button is 300 units above the centre, at y = 540 + 300 = 840.
    Input().PointerDown(1, {960, 840});
    Frame();
    // Finger 1 went down on the other button, so lifting it here clicks neither. The one click
    // comes from finger 0, which went down and up on the same button.
    Input().PointerUp(1, centre);  // lifted over the first button: no click anywhere
    Input().PointerUp(0, centre);
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(other, 0);
}

TEST_F(PointerTest, HollowLetsTouchesThroughOnlyInsideTheCutOut) {
    // A second button the tutorial does not point at.
    RectTransform* r = Rect("Other", canvas, {200, 100}, {0, 300});
    r->gameObject()->AddComponent<Image>();
    int other = 0;
    r->gameObject()->AddComponent<Button>()->onClick += [&] { ++other; };

    RectTransform* mask = Rect("Mask", canvas, {0, 0});
    // The mask fills the canvas, so the dimming reaches the screen's edges whatever its size.
    mask->StretchToParent();
    auto* hollow = Rect("Hollow", mask, {10, 10}, {-500, -300})->gameObject()->AddComponent<MaskHollow>();
    // With a target set, the cut-out is the target's rect grown by the padding: 200 x 100 becomes
    // 220 x 120. The hollow's own 10 x 10 rect, placed elsewhere, does not decide it.
    hollow->target = button->GetComponent<RectTransform>();
    hollow->padding = 10;

    Tap(centre);
    EXPECT_EQ(clicks, 1);
    Tap({960, 840});
    EXPECT_EQ(other, 0);  // held by the dimming
    // The dimming counts as UI even where no control lies below it, so a touch there is not passed
    // on to the game.
    EXPECT_TRUE(scene.System<EventSystem>().IsPointerOverGameObject({100, 100}));

    // The cut-out follows its target: move the target over the other button.
    button->GetComponent<RectTransform>()->anchoredPosition = {0, 300};
    // The first button is switched off so that it cannot take the tap, and the other becomes the
    // target. The same tap that was held above now gets through the new cut-out.
    button->gameObject()->SetActive(false);
    hollow->target = r;
    Tap({960, 840});
    EXPECT_EQ(other, 1);

    // Drawn as bands around the cut-out (x 850..1070, y 780..900), none over it.
    UiDrawList list = Draw();
    float dimmed = 0;
    for (const UiQuad& q : list.quads) {
        // The hollow's colour picks out its bands from the quads of the buttons.
        if (q.color != hollow->color) continue;
        dimmed += q.rect.z * q.rect.w;
        // Strict comparisons let a band touch the edge of the cut-out without counting as
        // overlapping it.
        bool overlapsX = q.rect.x < 1070 && q.rect.x + q.rect.z > 850;
        bool overlapsY = q.rect.y < 900 && q.rect.y + q.rect.w > 780;
        EXPECT_FALSE(overlapsX && overlapsY) << q.rect.x << "," << q.rect.y << " " << q.rect.z << "x" << q.rect.w;
    }
    // The areas add up to the screen less the cut-out, 2073600 - 26400 = 2047200. As no band
    // enters the cut-out, the sum would be off if bands overlapped each other or left a gap.
    EXPECT_FLOAT_EQ(dimmed, 1920.0f * 1080.0f - 220.0f * 120.0f);

    // On a screen where the cut-out falls between pixels the bands still meet on whole pixels
    // (a fractional shared edge draws as a visible seam).
    Screen::SetSize(1280, 720);
    // At 2/3 scale the cut-out's left edge, 850, falls on 566.67 pixels, so it has to be rounded.
    // All four numbers of each band are checked, position and size.
    for (const UiQuad& q : Draw().quads) {
        if (q.color != hollow->color) continue;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(q.rect[i], std::round(q.rect[i])) << i;
    }
}

TEST_F(PointerTest, ToggleFlipsOnClickAndShowsItsCheckmark) {
    RectTransform* r = Rect("Toggle", canvas, {100, 100}, {-400, 0});
    r->gameObject()->AddComponent<Image>();
    GameObject* check = Rect("Check", r, {80, 80})->gameObject();
    auto* toggle = r->gameObject()->AddComponent<Toggle>();
    toggle->checkmark = check;
    // The state is set before the handler is attached, so the list below holds just the changes
    // made by the test.
    toggle->SetIsOn(false, false);
    std::vector<bool> seen;
    toggle->onValueChanged += [&](bool on) { seen.push_back(on); };
    // The toggle is 400 units left of the centre, at x = 960 - 400 = 560.
    Tap({560, 540});
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(check->activeSelf());
    Tap({560, 540});
    toggle->SetIsOn(false);  // no change, no event
    // Two taps give true and then false; the call after them asks for the state it already has and
    // adds nothing.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(check->activeSelf());
}

TEST_F(PointerTest, SliderFollowsTheFingerAcrossItsRect) {
    RectTransform* r = Rect("Slider", canvas, {400, 40}, {0, -300});  // x 760..1160
    r->gameObject()->AddComponent<Image>();
    RectTransform* fill = Rect("Fill", r, {0, 0});
    // The fill stretches over the slider and is then sized by the value, so its width on screen
    // shows the value.
    fill->StretchToParent();
    auto* slider = r->gameObject()->AddComponent<Slider>();
    slider->fillRect = fill;
    slider->minValue = 0;
    slider->maxValue = 10;
    std::vector<float> seen;
    slider->onValueChanged += [&](float v) { seen.push_back(v); };

    Input().PointerDown(0, {860, 240});
    Frame();
    // The press alone sets the value: 860 is 100 of the 400 units from the left edge at 760, a
    // quarter of the range 0 to 10.
    EXPECT_FLOAT_EQ(slider->value(), 2.5f);
    // The finger is also far above the slider by now, but the slider it went down on keeps
    // following it.
    Input().PointerMove(0, {2000, 600});  // dragging past the end clamps
    Frame();
    EXPECT_FLOAT_EQ(slider->value(), 10.0f);
    Input().PointerUp(0, {2000, 600});
    Frame();
    // One event per change: the release leaves the value at 10 and reports nothing.
    EXPECT_EQ(seen, (std::vector<float>{2.5f, 10.0f}));
    EXPECT_NEAR(fill->screenRect().z, 400, 0.01f);

    slider->wholeNumbers = true;
    slider->SetValue(3.4f);
    // With whole numbers on, 3.4 is rounded to 3 before it is stored, so the fill covers 3/10 of
    // 400 = 120 units.
    EXPECT_FLOAT_EQ(slider->value(), 3.0f);
    EXPECT_NEAR(fill->screenRect().z, 120, 0.01f);
}
