/*
 * Checks what the win and fail popups show and what their buttons do, using the real content. The
 * time format is tested alone as a static function; the other tests pass a result record through
 * Open and read the stars, time text and Next button back from the popup. The last test follows
 * each button's click through the signal, the closing and the end of the popup's object.
 */
#include <gtest/gtest.h>

#include <limits>

#include "PopupFixture.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "game/ui/popups/FailPopup.h"
#include "game/ui/popups/WinPopup.h"
#include "game/ui/popups/WinResult.h"

using namespace Engine;
using namespace Ondrel::Game::UI::Popups;
using Ondrel::Widgets::Popup::PopupManager;

namespace {

class ResultPopupsTest : public Testing::PopupFixture {
protected:
    // One flag per star image, in order, so a comparison also fails on a gap between stars or on a
    // different number of images.
    static std::vector<bool> StarsShown(const WinPopup* p) {
        std::vector<bool> shown;
        for (auto& s : p->stars) shown.push_back(s->activeSelf());
        return shown;
    }
};

}  // namespace

// Hundredths are cut, not rounded, and keep two digits: 9.999 gives 9 and 99, 0.05 gives 0 and 05.
// 1e10 does not fit an int, and converting it directly would be undefined behaviour, so the
// expected text is the largest 32-bit value with no hundredths.
TEST(WinPopupTimeFormat, WholeSecondsAndTruncatedHundredths) {
    const struct {
        float seconds;
        const char* text;
    } cases[] = {
        {0.0f, "0:00"},
        {3.5f, "3:50"},
        {65.5f, "65:50"},  // no minutes field
        {9.999f, "9:99"},
        {0.05f, "0:05"},
        {10.0f, "10:00"},  // never rounds up to the next second
        {123.25f, "123:25"},
        // Values no attempt produces still give a text.
        {std::numeric_limits<float>::quiet_NaN(), "0:00"},
        {1e10f, "2147483647:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(WinPopup::ConvertSecondsToTimeFormat(c.seconds), c.text) << c.seconds;
}

// Levels count from 0. The Next button shows for 33 and is hidden for 34 and also for 40, so the
// rule is a threshold and not a match with one level. Star counts outside 0 to 3 act as the
// nearest end: 7 lights all three and -1 none.
TEST_F(ResultPopupsTest, WinPopupShowsTheStarsTheTimeAndTheNextButtonUntilTheLastLevel) {
    const struct {
        int star;
        float time;
        int level;
        std::vector<bool> stars;
        const char* timeText;
        bool nextShown;
    } cases[] = {
        {2, 3.5f, 33, {true, true, false}, "Time:3:50", true},
        {3, 65.5f, 34, {true, true, true}, "Time:65:50", false},
        {0, 0.0f, 0, {false, false, false}, "Time:0:00", true},
        {7, 9.999f, 40, {true, true, true}, "Time:9:99", false},  // more stars than images
        {-1, 1.0f, 5, {false, false, false}, "Time:1:00", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "star " << c.star << ", level " << c.level);
        auto* p = Open<WinPopup>("WinPopup", WinResult::Make(c.time, c.star, c.level));
        ASSERT_TRUE(p);
        EXPECT_EQ(StarsShown(p), c.stars);
        EXPECT_EQ(p->timeText->text(), c.timeText);
        // The field called currentLevel holds the Next button's object, as the name check below
        // confirms.
        EXPECT_EQ(p->currentLevel->activeSelf(), c.nextShown);
        EXPECT_EQ(p->currentLevel->name(), "NextButton");
        // The window is sized to the popup canvas.
        auto* canvasRect = Ondrel::Widgets::Popup::PopupCanvas::Instance()->GetComponent<RectTransform>();
        EXPECT_EQ(p->content->size(), glm::vec2(canvasRect->rect().z, canvasRect->rect().w));
        p->Close();
        // Four frames are 0.4 s, longer than the fade-out, so the closed popup is gone before the
        // next case opens its own.
        Frames(4);
    }
}

// Filling goes star, time, level, and the first entry that cannot be read logs an error and ends
// it, keeping what was already set. In the first record level 34 would hide the Next button, but
// the missing time stops the filling before that.
TEST_F(ResultPopupsTest, WinPopupStopsFillingAtABadRecordAndStaysOpen) {
    LogCapture log;
    // No time: the stars are filled, the time and the last-level step are not reached.
    auto* p = Open<WinPopup>("WinPopup", WinResultRecord{{"star", 1}, {"level", 34}});
    ASSERT_TRUE(p);
    EXPECT_EQ(StarsShown(p), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(p->timeText->text(), "Time:0:00");  // as the content has it
    EXPECT_TRUE(p->currentLevel->activeSelf());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"time\""));

    // Boxed as other numeric types: still read by numeric conversion.
    auto* q = Open<WinPopup>("WinPopup", WinResultRecord{{"star", 2.0}, {"time", 4.25}, {"level", int64_t{34}}});
    ASSERT_TRUE(q);
    EXPECT_EQ(StarsShown(q), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(q->timeText->text(), "Time:4:25");
    EXPECT_FALSE(q->currentLevel->activeSelf());

    // Not a record at all, and a value that is no number.
    log.Clear();
    auto* r = Open<WinPopup>("WinPopup", std::string("three stars"));
    ASSERT_TRUE(r);
    // The stars were never touched, so all three still show as in the content.
    EXPECT_EQ(StarsShown(r), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not a win result record"));
    auto* s = Open<WinPopup>("WinPopup", WinResultRecord{{"star", std::string("2")}, {"time", 1.0f}, {"level", 0}});
    ASSERT_TRUE(s);
    EXPECT_EQ(StarsShown(s), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"star\" is not a number"));
    // None of the four popups was closed: a bad record does not shut its popup, and Open works on
    // top of those already there.
    EXPECT_EQ(PopupManager::OpenPopups().size(), 4u);
}

TEST_F(ResultPopupsTest, EachButtonSendsOneSignalThenClosesItsPopup) {
    const struct {
        const char* popup;
        const char* button;
        const char* signal;
    } cases[] = {
        {"WinPopup", "Content/Panel/NextButton", "GameNext"},
        {"WinPopup", "Content/Panel/RestartButton", "GameRestart"},
        {"WinPopup", "Content/Panel/LevelsButton", "GameSelectLevel"},
        {"FailPopup", "Content/Panel/RestartButton", "GameRestart"},
        {"FailPopup", "Content/Panel/LevelsButton", "GameSelectLevel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.popup << " " << c.button);
        // The recorder runs through the whole test, so the previous case's signal has to go before
        // this one is counted.
        sent.clear();
        // The cast gives both branches of the conditional a common type, the popup base class.
        Ondrel::Widgets::Popup::Popup* p =
            std::string(c.popup) == "WinPopup"
                ? static_cast<Ondrel::Widgets::Popup::Popup*>(Open<WinPopup>(c.popup, WinResult::Make(1.0f, 3, 2)))
                : Open<FailPopup>(c.popup);
        ASSERT_TRUE(p);
        Frames(3);  // faded in
        GameObject* button = Find(p->gameObject(), c.button);
        ASSERT_TRUE(button);
        // Taken before the click because p dangles once the popup is destroyed, while this
        // reference then tests false.
        ObjectRef<GameObject> popupObject(p->gameObject());
        button->GetComponent<Button>()->Click();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].name, c.signal);
        EXPECT_EQ(sent[0].invoker, popupObject.Get());
        EXPECT_EQ(sent[0].openWhenSent, 1u);  // sent before closing
        // The popup leaves the open list at the click, but its object lives on while it fades:
        // still there after 0.2 s, gone after 0.4 s.
        EXPECT_TRUE(PopupManager::OpenPopups().empty());
        Frames(2);
        EXPECT_TRUE(popupObject);
        Frames(2);
        EXPECT_FALSE(popupObject);  // gone once its 0.3 s fade-out ended
        EXPECT_EQ(sent.size(), 1u);
    }
}
