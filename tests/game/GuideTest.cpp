#include <gtest/gtest.h>

#include <algorithm>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "domain/AccountManager.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/framework/FrameworkSingleton.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/save/SaveStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/MaskHollow.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/Guide.h"
#include "game/Star.h"
#include "tests/support/TempDir.h"

using namespace Engine;
using Ondrel::Game::Guide;

namespace {

// A canvas with the dimming mask, three steps of hollow and text, and a tray icon to point at.
class GuideTest : public ::testing::Test {
protected:
    void SetUp() override { SaveStore::SetDataDirectory(dataDir); }
    void TearDown() override { SaveStore::CloseDefault(); }

    RectTransform* Rect(const std::string& name, Transform* parent, glm::vec2 position) {
        GameObject* go = scene->CreateGameObject(name, parent);
        auto* rect = go->AddComponent<RectTransform>();
        rect->anchoredPosition = position;
        return rect;
    }

    Guide* MakeGuide() {
        scene = std::make_unique<Scene>();
        scene->MakeActive();
        GameObject* canvas = scene->CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvasRect = canvas->AddComponent<RectTransform>();
        canvasRect->StretchToParent();
        icon = Rect("Icon", canvas->transform(), {-400.0f, -300.0f});
        // As in the game: the mask spans the canvas.
        RectTransform* maskRect = Rect("Mask", canvas->transform(), {0.0f, 0.0f});
        maskRect->StretchToParent();
        mask = maskRect->gameObject();
        mask->SetActive(false);
        GameObject* guideObject = scene->CreateGameObject("Guide", nullptr, false);
        auto* guide = guideObject->AddComponent<Guide>();
        guide->mask = mask;
        for (int i = 0; i < 3; ++i) {
            RectTransform* hollow = Rect("Hollow" + std::to_string(i), mask->transform(), {10.0f * i, 0.0f});
            RectTransform* text = Rect("Text" + std::to_string(i), mask->transform(), {0.0f, 0.0f});
            hollow->gameObject()->SetActive(false);
            text->gameObject()->SetActive(false);
            guide->interactables.push_back({hollow->gameObject()->AddComponent<MaskHollow>(),
                                            text->gameObject()->AddComponent<TextLabel>(), nullptr});
        }
        guideObject->SetActive(true);  // created: loads the saved step
        return guide;
    }

    static RectTransform* RectOf(const Component* c) { return c->GetComponent<RectTransform>(); }

    TestSupport::TempDir temp{"guide"};
    std::filesystem::path dataDir = temp.path();
    std::unique_ptr<Scene> scene;
    RectTransform* canvasRect = nullptr;
    RectTransform* icon = nullptr;
    GameObject* mask = nullptr;
};

TEST_F(GuideTest, AnExplanationNearTheEdgeSlidesBackOntoTheScreen) {
    Guide* guide = MakeGuide();
    RectOf(guide->interactables[0].description.Get())->sizeDelta = {900.0f, 100.0f};
    icon->anchoredPosition = -canvasRect->size() * 0.5f + glm::vec2(30.0f);  // the bottom-left corner
    guide->ShowGuide(0, icon->transform());
    const glm::vec4 r = RectOf(guide->interactables[0].description.Get())->screenRect();
    EXPECT_NEAR(r.x, 0.0f, 0.01f) << "pushed right until its left edge meets the screen's";
    // Up until its lower edge is on the screen, and on until it clears the cut-out it explains
    // (which the corner put where the text wanted to be), by no more than a quarter of its height.
    const auto& step = guide->interactables[0];
    const glm::vec4 hollow = step.hollow->HollowRect(RectOf(step.hollow.Get())->frame());
    const float hollowTop = std::max(hollow.y, hollow.y + hollow.w);
    EXPECT_GE(r.y, hollowTop - 0.01f);
    EXPECT_LT(r.y, hollowTop + r.w / 4.0f + 0.01f);
}

TEST_F(GuideTest, StepsAdvanceInOrderAndTheLastOneEndsTheTutorial) {
    Guide* guide = MakeGuide();
    LogCapture log;
    guide->ShowGuide(1, icon->transform());
    EXPECT_FALSE(mask->activeSelf()) << "only the current step is shown";
    EXPECT_TRUE(log.Entries().empty());

    guide->ShowGuide(0, icon->transform());
    const auto& step0 = guide->interactables[0];
    EXPECT_TRUE(mask->activeSelf());
    EXPECT_TRUE(step0.hollow->gameObject()->activeSelf());
    EXPECT_TRUE(step0.description->gameObject()->activeSelf());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "ShowGuide: 0"));
    const glm::vec2 iconAt = icon->screenPosition();
    EXPECT_NEAR(RectOf(step0.hollow.Get())->screenPosition().x, iconAt.x, 0.01f);
    EXPECT_NEAR(RectOf(step0.hollow.Get())->screenPosition().y, iconAt.y, 0.01f);
    const glm::vec2 below = RectOf(step0.hollow.Get())->localPosition() - glm::vec2(0.0f, 130.0f);
    EXPECT_NEAR(RectOf(step0.description.Get())->localPosition().x, below.x, 0.01f);
    EXPECT_NEAR(RectOf(step0.description.Get())->localPosition().y, below.y, 0.01f);

    guide->FinishCurrent();
    EXPECT_FALSE(mask->activeSelf());
    EXPECT_FALSE(step0.hollow->gameObject()->activeSelf());
    EXPECT_FALSE(step0.description->gameObject()->activeSelf());
    EXPECT_EQ(guide->Step(), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "FinishCurrent: 1"));
    EXPECT_EQ(SaveStore::Default().Load<int32_t>(Guide::SAVE_KEY).ValueOr(-1), 1);

    // Finishing a step that was never shown still advances and saves.
    guide->FinishCurrent();
    EXPECT_TRUE(Ondrel::Domain::AccountManager::Instance().Account().guide);
    guide->FinishCurrent();
    EXPECT_EQ(guide->Step(), 3);
    EXPECT_FALSE(Ondrel::Domain::AccountManager::Instance().Account().guide);
    EXPECT_EQ(SaveStore::Default().Load<int32_t>(Guide::SAVE_KEY).ValueOr(-1), 3);

    log.Clear();
    guide->ShowGuide(3, nullptr);
    guide->FinishCurrent();
    EXPECT_EQ(guide->Step(), 3);
    EXPECT_FALSE(mask->activeSelf());
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(GuideTest, ShowingTheCurrentStepAgainMovesTheCutOutToTheNewTarget) {
    Guide* guide = MakeGuide();
    guide->ShowGuide(0, icon->transform());
    RectTransform* other = Rect("Other", canvasRect->transform(), {300.0f, 200.0f});
    guide->ShowGuide(0, other->transform());
    const glm::vec2 at = RectOf(guide->interactables[0].hollow.Get())->screenPosition();
    EXPECT_NEAR(at.x, other->screenPosition().x, 0.01f);
    EXPECT_NEAR(at.y, other->screenPosition().y, 0.01f);
}

// A drop refused during the place step: the step before comes back, framing the piece in the
// tray again, so that the player can reach it through the mask; later steps are not turned back.
TEST_F(GuideTest, ReturningToTheStepBeforeFramesItsTargetAgainAndIsSaved) {
    Guide* guide = MakeGuide();
    guide->ShowGuide(0, icon->transform());
    guide->FinishCurrent();
    RectTransform* water = Rect("Water", canvasRect->transform(), {300.0f, 200.0f});
    guide->ShowGuide(1, water->transform());
    guide->ReturnTo(0, icon->transform());
    EXPECT_EQ(guide->Step(), 0);
    EXPECT_TRUE(mask->activeSelf());
    EXPECT_TRUE(guide->interactables[0].hollow->gameObject()->activeSelf());
    EXPECT_FALSE(guide->interactables[1].hollow->gameObject()->activeSelf());
    EXPECT_FALSE(guide->interactables[1].description->gameObject()->activeSelf());
    const glm::vec2 at = RectOf(guide->interactables[0].hollow.Get())->screenPosition();
    EXPECT_NEAR(at.x, icon->screenPosition().x, 0.01f);
    EXPECT_NEAR(at.y, icon->screenPosition().y, 0.01f);
    EXPECT_EQ(SaveStore::Default().Load<int32_t>(Guide::SAVE_KEY).value(), 0);

    guide->ReturnTo(0, icon->transform());  // already there: nothing changes
    EXPECT_EQ(guide->Step(), 0);
    guide->FinishCurrent();
    guide->FinishCurrent();
    guide->ReturnTo(0, icon->transform());  // two steps on: not this step's to undo
    EXPECT_EQ(guide->Step(), 2);
}

TEST_F(GuideTest, ASceneTargetIsFramedWhereTheMainCameraSeesIt) {
    Guide* guide = MakeGuide();
    GameObject* cameraObject = scene->CreateGameObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform()->SetPosition({0.0f, 0.0f, -10.0f});
    auto* camera = cameraObject->AddComponent<Camera>();
    GameObject* tip = scene->CreateGameObject("Tip");
    tip->transform()->SetPosition({2.0f, 1.0f, 0.0f});
    // The step's own target stands in when the caller names none.
    guide->interactables[0].target = tip->transform();

    guide->ShowGuide(0, nullptr);
    const glm::vec3 seen = camera->WorldToScreenPoint(tip->transform()->position());
    const glm::vec2 at = RectOf(guide->interactables[0].hollow.Get())->screenPosition();
    EXPECT_NEAR(at.x, seen.x, 0.05f);
    EXPECT_NEAR(at.y, seen.y, 0.05f);
}

TEST_F(GuideTest, AGuideMadeAgainGoesOnFromTheSavedStep) {
    ASSERT_TRUE(SaveStore::Default().Save<int32_t>(Guide::SAVE_KEY, 2));
    Guide* guide = MakeGuide();
    EXPECT_EQ(guide->Step(), 2);
    guide->ShowGuide(0, icon->transform());
    EXPECT_FALSE(mask->activeSelf());
    guide->ShowGuide(2, nullptr);
    EXPECT_TRUE(mask->activeSelf());
    EXPECT_TRUE(guide->interactables[2].hollow->gameObject()->activeSelf());
}

TEST_F(GuideTest, AStepWhoseControlIsHiddenWaitsUntilItShows) {
    Guide* guide = MakeGuide();
    RectTransform* tipButton = Rect("Tip", canvasRect->transform(), {500.0f, 400.0f});
    guide->interactables[0].target = tipButton->transform();
    tipButton->gameObject()->SetActive(false);
    guide->ShowGuide(0, nullptr);
    EXPECT_FALSE(mask->activeSelf()) << "a mask over a hidden control leaves nothing to press";
    EXPECT_EQ(guide->Step(), 0);

    tipButton->gameObject()->SetActive(true);
    guide->ShowGuide(0, nullptr);
    EXPECT_TRUE(mask->activeSelf());
    EXPECT_NEAR(RectOf(guide->interactables[0].hollow.Get())->screenPosition().x, tipButton->screenPosition().x, 0.01f);
}

}  // namespace

// The text keeps clear of what the player must see: a star that stands where the text would go,
// and one that turns up under it later (the camera settling), and the pointing hand. Each time it
// stays on the screen and off its cut-out, and moves no further than it must.
TEST_F(GuideTest, TheTextMovesOffAStarAndTheHandAndStaysNearItsPlace) {
    Screen::SetMetrics(1920, 1080, 96.0f, {});
    Guide* guide = MakeGuide();
    GameObject* cameraObject = scene->CreateGameObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform()->SetPosition({0.0f, 0.0f, -10.0f});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->orthographic = true;
    const auto& step = guide->interactables[0];
    RectTransform* text = RectOf(step.description.Get());
    text->sizeDelta = {600.0f, 100.0f};
    auto corners = [](const glm::vec4& r) { return glm::vec4(r.x, r.y, r.x + r.z, r.y + r.w); };
    auto overlap = [](const glm::vec4& a, const glm::vec4& b) {
        return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w;
    };
    auto boxOf = [&](GameObject* go) {
        const auto [lo, hi] = go->GetComponent<MeshRenderer>()->WorldBounds();
        const glm::vec3 a = camera->WorldToScreenPoint(lo), b = camera->WorldToScreenPoint(hi);
        return glm::vec4(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    };
    auto starAt = [&](glm::vec2 screen) {
        GameObject* star = scene->CreateGameObject("Star");
        star->AddComponent<Ondrel::Game::Star>();
        star->AddComponent<MeshRenderer>();
        star->transform()->SetPosition(camera->ScreenToWorldPoint({screen, 10.0f}) * glm::vec3(1, 1, 0));
        star->transform()->SetLocalScale({0.8f, 0.8f, 0.8f});
        return star;
    };
    auto expectClearAndNear = [&](const glm::vec4& from, const std::vector<glm::vec4>& blockers, float near) {
        const glm::vec4 r = corners(text->screenRect());
        const glm::vec4 hollow = corners(step.hollow->HollowRect(RectOf(step.hollow.Get())->frame()));
        for (const glm::vec4& b : blockers) EXPECT_FALSE(overlap(r, b));
        EXPECT_FALSE(overlap(r, hollow));
        EXPECT_TRUE(r.x >= 0.0f && r.y >= 0.0f && r.z <= 1920.0f && r.w <= 1080.0f);
        EXPECT_LE(std::abs(r.y - from.y), near);
        EXPECT_LE(std::abs(r.x - from.x), near);
    };

    // Where the text goes with nothing in the way (as the content places it), below a cut-out in
    // the middle of the screen.
    icon->anchoredPosition = {0.0f, 0.0f};
    guide->ShowGuide(0, icon->transform());
    const glm::vec4 home = corners(text->screenRect());
    guide->FinishCurrent();

    GameObject* first = starAt({(home.x + home.z) * 0.5f, (home.y + home.w) * 0.5f});
    guide->ReturnTo(0, icon->transform());
    {
        SCOPED_TRACE("a star where the text would go");
        // The star is 86 pixels high and the text 100: it moves 100 (in steps of a quarter of its
        // height), not over its cut-out nor off the screen.
        expectClearAndNear(home, {boxOf(first)}, 100.0f);
    }
    const glm::vec4 moved = corners(text->screenRect());
    GameObject* second = starAt({(moved.x + moved.z) * 0.5f, (moved.y + moved.w) * 0.5f});
    scene->RunFrames(1);
    {
        SCOPED_TRACE("a star that comes under it later");
        expectClearAndNear(moved, {boxOf(first), boxOf(second)}, 100.0f);
    }
    // The hand, over where the text now is.
    const glm::vec4 now = corners(text->screenRect());
    RectTransform* hand = Rect("HandTip", canvasRect->transform(), {0.0f, 0.0f});
    hand->sizeDelta = {150.0f, 150.0f};
    hand->SetScreenPosition({(now.x + now.z) * 0.5f, (now.y + now.w) * 0.5f});
    guide->keepClearOf = {hand};
    scene->RunFrames(1);
    {
        SCOPED_TRACE("the pointing hand");
        // Between the two stars and the cut-out the nearest clear place is further off.
        expectClearAndNear(now, {boxOf(first), boxOf(second), corners(hand->screenRect())}, 1080.0f);
    }
}
