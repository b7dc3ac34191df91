#include <gtest/gtest.h>

#include "PopupFixture.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Screen.h"
#include "engine/framework/ComponentCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/TextLabel.h"
#include "game/ui/popups/LevelItem.h"
#include "game/ui/popups/LevelSectionPopup.h"

using namespace Engine;
using namespace Ondrel::Game::UI::Popups;
using Ondrel::Widgets::Popup::PopupManager;

namespace {

class LevelSectionPopupTest : public Testing::PopupFixture {
protected:
    // The items in the order they were made; empty when the popup did not open.
    std::vector<LevelItem*> OpenItems() {
        popup = Open<LevelSectionPopup>("LevelSectionPopup");
        std::vector<LevelItem*> items;
        if (!popup) return items;
        Transform* container = popup->itemContainer->transform();
        for (size_t i = 0; i < container->childCount(); ++i)
            items.push_back(container->GetChild(i)->gameObject()->GetComponent<LevelItem>());
        return items;
    }
    static int StarsShown(const LevelItem* item) {
        int n = 0;
        for (size_t i = 0; i < item->stars.size(); ++i)
            if (item->stars[i]->activeSelf()) {
                EXPECT_EQ(static_cast<int>(i), n) << "stars are shown from the first";
                ++n;
            }
        return n;
    }
    static bool Highlighted(const LevelItem* item) {
        return item->GetComponent<Image>()->color == glm::vec4(item->current) / 255.0f;
    }
    static bool Locked(const LevelItem* item) {
        return item->lockIcon->activeSelf() && !item->GetComponent<Button>()->interactable;
    }
    // Every level's look: its number, stars shown, highlight and lock.
    static void ExpectItem(const LevelItem* item, const std::string& number, int stars, bool highlighted, bool locked) {
        SCOPED_TRACE(testing::Message() << "level " << item->Level());
        EXPECT_EQ(item->levelName->text(), number);
        EXPECT_EQ(StarsShown(item), stars);
        EXPECT_EQ(Highlighted(item), highlighted);
        EXPECT_EQ(Locked(item), locked);
        EXPECT_EQ(item->lockIcon->activeSelf(), locked);
    }

    LevelSectionPopup* popup = nullptr;
};

}  // namespace

TEST_F(LevelSectionPopupTest, ANewPlayerHasTheFirstLevelOpenAndTheRestLocked) {
    auto items = OpenItems();
    ASSERT_EQ(items.size(), 35u);
    for (int i = 0; i < 35; ++i) ASSERT_TRUE(items[i]) << i;
    ExpectItem(items[0], "1", 0, true, false);
    for (int i = 1; i < 35; ++i) ExpectItem(items[i], "", 0, false, true);
    EXPECT_EQ(items[34]->Level(), 34);
    // The grid lays them out in rows of nine, left to right.
    auto* first = items[0]->GetComponent<RectTransform>();
    EXPECT_LT(first->anchoredPosition.x, items[1]->GetComponent<RectTransform>()->anchoredPosition.x);
    EXPECT_GT(first->anchoredPosition.y, items[9]->GetComponent<RectTransform>()->anchoredPosition.y);
    EXPECT_EQ(first->anchoredPosition.x, items[9]->GetComponent<RectTransform>()->anchoredPosition.x);
}

TEST_F(LevelSectionPopupTest, PassedLevelsShowTheirSavedStarsAndTheNextOneIsHighlighted) {
    const int saved[] = {1, 0, 3, 2, 3, 1};  // levels 0 to 5
    for (int level = 0; level < 6; ++level) Account().PassLevel(level, saved[level]);
    auto items = OpenItems();
    ASSERT_EQ(items.size(), 35u);
    for (int level = 0; level < 6; ++level)
        ExpectItem(items[level], std::to_string(level + 1), saved[level], false, false);
    ExpectItem(items[6], "7", 0, true, false);
    for (int i = 7; i < 35; ++i) ExpectItem(items[i], "", 0, false, true);
}

TEST_F(LevelSectionPopupTest, AllLevelsPassedLeavesNothingHighlightedOrLocked) {
    for (int level = 0; level < 35; ++level) Account().PassLevel(level, level % 4);
    auto items = OpenItems();
    ASSERT_EQ(items.size(), 35u);
    for (int level = 0; level < 35; ++level)
        ExpectItem(items[level], std::to_string(level + 1), std::min(level % 4, 3), false, false);
}

TEST_F(LevelSectionPopupTest, ChoosingAnOpenLevelSendsItOnceClosesAndClicks) {
    auto& audio = AudioManager::Start(std::make_unique<NullAudioBackend>());
    auto& device = static_cast<NullAudioBackend&>(audio.backend());
    Account().PassLevel(0, 3);
    Account().PassLevel(1, 2);
    auto items = OpenItems();
    ASSERT_EQ(items.size(), 35u);
    Frames(3);

    // Locked: neither the button nor the handler itself does anything.
    items[3]->GetComponent<Button>()->Click();
    items[3]->OnClick();
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(PopupManager::OpenPopups().size(), 1u);
    EXPECT_TRUE(device.RequestsOf(AudioRequest::Kind::Play).empty());

    ObjectRef<GameObject> chosen(items[1]->gameObject());
    items[1]->GetComponent<Button>()->Click();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, "SelectLevel");
    EXPECT_EQ(sent[0].openWhenSent, 1u);
    // The receiver finds the level on the invoker.
    auto* item = ComponentCache::Get<LevelItem>(sent[0].invoker);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Level(), 1);
    EXPECT_TRUE(PopupManager::OpenPopups().empty());
    auto plays = device.RequestsOf(AudioRequest::Kind::Play, "click");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].channel, AudioChannelKind::SoundEffects);
    EXPECT_EQ(plays[0].config.source.Get(), chosen.Get());
    Frames(5);
    EXPECT_FALSE(chosen);  // destroyed with the popup
    EXPECT_EQ(sent.size(), 1u);
}

// On a 4.6" 1080p phone the grid does not fit its window: a returning player finds the level to
// play next scrolled into view (a new player level 1, unscrolled); on a desktop window it all fits.
TEST_F(LevelSectionPopupTest, ItOpensWithTheNextLevelToPlayInView) {
    struct Case {
        float dpi;
        int passed;
        bool scrolled;
    };
    auto* canvas = scene.Find("PopupCanvas")->GetComponent<Canvas>();
    canvas->fitInside = true;
    canvas->minMillimetresPerUnit = 0.0825f;
    // The record grows from case to case.
    for (const Case& c : {Case{480, 0, false}, Case{480, 30, true}, Case{96, 30, false}}) {
        SCOPED_TRACE(testing::Message() << c.passed << " levels passed at " << c.dpi << " dpi");
        Screen::SetMetrics(1920, 1080, c.dpi, {});
        for (int level = 0; level < c.passed; ++level) Account().PassLevel(level, 3);
        auto items = OpenItems();
        ASSERT_EQ(items.size(), 35u);
        Frames(3);
        const ScrollRect* window = popup->viewport.Get();
        ASSERT_TRUE(window);
        EXPECT_EQ(window->scroll() > 0.0f, c.scrolled);
        const glm::vec4 r = items[static_cast<size_t>(c.passed)]->GetComponent<RectTransform>()->screenRect();
        const glm::vec4 clip = RectMask::ClipOf(*items[static_cast<size_t>(c.passed)]->gameObject());
        EXPECT_TRUE(r.y >= clip.y - 0.5f && r.y + r.w <= clip.w + 0.5f) << "wholly in its window";
        PopupManager::HidePopup("LevelSectionPopup");
        Frames(10);
    }
    Screen::SetMetrics(1920, 1080, 96.0f, {});
}

// Canvas widths of the popup canvas on landscape screens: the full layout where it fits, and on
// narrower ones a grid and close button inside the canvas with tiles no smaller than 140 units.
TEST(LevelGridFitTest, GridAndCloseButtonStayOnTheCanvas) {
    struct Case {
        float canvasWidth;
        int columns;
        bool fullSize;
    };
    for (const Case& c : {Case{1920.0f, 9, true}, Case{1824.0f, 9, true}, Case{1539.5f, 9, false},
                          Case{1474.2f, 9, false}, Case{1300.0f, 8, false}, Case{900.0f, 5, false}}) {
        SCOPED_TRACE(testing::Message() << "canvas " << c.canvasWidth);
        const LevelGridFit fit = FitLevelGrid(c.canvasWidth);
        EXPECT_EQ(fit.columns, c.columns);
        EXPECT_GE(fit.cellWidth, 140.0f);
        EXPECT_GE(fit.spacing, 8.0f);
        const float grid = fit.columns * fit.cellWidth + (fit.columns - 1) * fit.spacing;
        EXPECT_LE(grid, fit.panelWidth - 2.0f * 17.0f);
        // The close button stands 36 units past the panel's side.
        EXPECT_LE(fit.panelWidth + 2.0f * 36.0f, c.canvasWidth);
        EXPECT_EQ(fit.cellWidth == 150.0f && fit.spacing == 22.0f && fit.panelWidth == 1560.0f, c.fullSize);
    }
}

// Canvas heights: the full panel where it fits (1080, a 5" 720p phone's 754), a shorter one on a
// 4.6" 1080p phone (693 units), always with the ribbon's 50 units and a gap above and below it.
TEST(LevelGridFitTest, ThePanelLeavesRoomForItsRibbonOnShortCanvases) {
    for (const auto& [canvasHeight, full] : std::initializer_list<std::pair<float, bool>>{
             {1080.0f, true}, {754.0f, false}, {756.0f, true}, {692.8f, false}}) {
        SCOPED_TRACE(testing::Message() << "canvas " << canvasHeight);
        const float h = FitLevelPanelHeight(canvasHeight);
        EXPECT_EQ(h == 640.0f, full);
        EXPECT_LE(h + 2.0f * 50.0f, canvasHeight);
    }
}
