#include <optional>

#include "GameTestFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "game/ui/popups/WinResult.h"

// The end of an attempt: the state guards, the win sequence, the loss and the review prompt.

namespace Ondrel::Game::Testing {
namespace {

using namespace Engine;
using UI::Popups::WinResult;

double RecordValue(const Widgets::Popup::Popup& popup, const char* key) {
    const auto* record = WinResult::From(popup.data());
    if (!record) return -1.0;
    std::string problem;
    return WinResult::Number(*record, key, problem).value_or(-1.0);
}

// A run that plays one level and ends (the level checker) reads no level ahead, neither while
// the level is in play nor at its win.
TEST_F(GameTest, WithoutFetchingAheadNoOtherLevelIsRead) {
    StartGame();
    game->fetchNextLevel = false;
    Play(0);
    Frames(20, 0.1f);
    EXPECT_FALSE(Assets::IsLoaded(Game::LevelKey(1))) << "fetched in play";
    game->car()->OnGameOver.Invoke(true);
    Frames(20, 0.1f);
    EXPECT_FALSE(Assets::IsLoaded(Game::LevelKey(1))) << "fetched at the win";
}

TEST_F(GameTest, AWinRecordsTheLevelAndOpensTheWinPopupAfterThePause) {
    StartGame();
    GameLevel* board = Play(0);
    Frames(20, 0.1f);
    // Fetched while the level is in play, so that the win's own frame does not read and build it.
    EXPECT_TRUE(Assets::IsLoaded(Game::LevelKey(1))) << "the next level is not fetched ahead";
    Car* car = game->car();
    car->OnGameOver.Invoke(true);
    car->OnGameOver.Invoke(false);  // a second report for the same attempt counts for nothing
    EXPECT_EQ(game->gameState(), GameState::Over);
    const float time = game->gameTime();
    EXPECT_EQ(Events("level_end"), 1);
    auto& account = Domain::AccountManager::Instance().Account();
    EXPECT_EQ(account.completedLevel(), 0);
    EXPECT_EQ(account.saveLevels.size(), 1u);
    // Kept on disk at once: a game closed before its next pause keeps the win.
    const auto stored = SaveStore::Default().Load<Domain::Account>(Domain::AccountManager::SAVE);
    ASSERT_TRUE(stored) << "the won level was not saved";
    EXPECT_EQ(*stored, account);

    Frames(14, 0.1f);
    EXPECT_TRUE(OpenPopupNames().empty()) << "nothing before 1.5 s";
    EXPECT_FLOAT_EQ(game->gameTime(), time) << "the timer stops with the attempt";
    ASSERT_TRUE(FramesUntil([&] { return !OpenPopupNames().empty(); }, 0.1f));
    EXPECT_EQ(OpenPopupNames(), std::vector<std::string>{"WinPopup"});
    const auto* popup = Widgets::Popup::PopupManager::OpenPopups().front();
    EXPECT_FLOAT_EQ(static_cast<float>(RecordValue(*popup, WinResult::TimeKey)), time);
    EXPECT_EQ(RecordValue(*popup, WinResult::StarKey), board->StarAmount());
    EXPECT_EQ(RecordValue(*popup, WinResult::LevelKey), 0.0);
    EXPECT_TRUE(Assets::IsLoaded(Game::LevelKey(1)));
    EXPECT_EQ(Events("level_end"), 1);
}

TEST_F(GameTest, AWinOnTheLastLevelFetchesNothingAhead) {
    StartGame();
    Play(34);
    LogCapture log;
    game->car()->OnGameOver.Invoke(true);
    ASSERT_TRUE(FramesUntil([&] { return !OpenPopupNames().empty(); }, 0.1f));
    EXPECT_EQ(RecordValue(*Widgets::Popup::PopupManager::OpenPopups().front(), WinResult::LevelKey), 34.0);
    for (const LogEntry& e : log.Entries()) EXPECT_EQ(e.text.find("GameLevel_35"), std::string::npos) << e.text;
    EXPECT_FALSE(Assets::IsLoaded(Game::LevelKey(35)));
}

TEST_F(GameTest, ALossOpensTheFailPopupAndTheControlsWaitForIt) {
    StartGame();
    ads->interstitialReady = true;
    GameLevel* board = Play(8);
    game->car()->OnGameOver.Invoke(false);
    game->car()->OnGameOver.Invoke(true);
    EXPECT_EQ(game->gameState(), GameState::Over);
    EXPECT_EQ(Events("level_end"), 0);
    EXPECT_EQ(Domain::AccountManager::Instance().Account().completedLevel(), -1);
    ASSERT_TRUE(FramesUntil([&] { return !OpenPopupNames().empty(); }));
    EXPECT_EQ(OpenPopupNames(), std::vector<std::string>{"FailPopup"});

    const int interstitials = Domain::AdManager::Instance().interstitialCount();
    const int banners = ads->CountOf("ShowBanner");
    game->OnClickReset();
    game->OnClickTip();
    game->OnClickTipWithAd();
    game->OnClickCar(true);
    game->OnClickBack();
    Frames(5);
    EXPECT_EQ(game->gameState(), GameState::Over);
    EXPECT_EQ(game->gameLevel(), board);
    EXPECT_FALSE(game->car()->motorRunning());
    EXPECT_EQ(Domain::AdManager::Instance().interstitialCount(), interstitials);
    EXPECT_EQ(ads->CountOf("ShowBanner"), banners);
    EXPECT_EQ(ads->CountOf("ShowRewardedAd"), 0);

    // The popups' restart is what starts the next attempt.
    SignalBus::Emit("GameRestart");
    EXPECT_EQ(game->gameState(), GameState::Running);
}

// The tenth, fifteenth or twentieth level asks for a review, won or lost, once in the game's life:
// every attempt there used to ask again.
TEST_F(GameTest, TheFirstAttemptOnTheTenthFifteenthOrTwentiethLevelAsksForAReviewOnce) {
    StartGame();
    const std::pair<int, int> cases[] = {{8, 0}, {9, 1}, {9, 1}, {14, 1}, {19, 1}, {20, 1}};
    for (auto [level, requests] : cases) {
        SCOPED_TRACE(level);
        Play(level);
        game->car()->OnGameOver.Invoke(level % 2 == 0);  // won or lost alike
        ASSERT_TRUE(
            FramesUntil([&] { return game->gameState() == GameState::Over && !OpenPopupNames().empty(); }, 0.1f));
        Frames(16, 0.1f);  // past the win pause
        EXPECT_EQ(review->requests, requests);
        EXPECT_EQ(SaveStore::Default().Has(Game::REVIEW), requests > 0);
        Widgets::Popup::PopupManager::Reset();
    }
    EXPECT_EQ(SaveStore::Default().Load<int32_t>(Game::REVIEW).ValueOr(0), 1);
}

// The car still stands where the last attempt left it, maybe inside the new level's goal, until
// its reset is done: what it reports meanwhile ends no attempt.
// A car that gives up ends the attempt on its own, and the fail popup says why.
TEST_F(GameTest, AStuckCarLosesTheAttemptWithTheReasonOnTheFailPopup) {
    StartGame();
    Play(2);
    game->car()->stuckSeconds = 0.5f;
    game->OnClickCar(true);
    ASSERT_TRUE(FramesUntil([&] { return !OpenPopupNames().empty(); }));
    EXPECT_EQ(game->gameState(), GameState::Over);
    ASSERT_EQ(OpenPopupNames(), std::vector<std::string>{"FailPopup"});
    const auto* reason = std::any_cast<std::string>(&Widgets::Popup::PopupManager::OpenPopups().front()->data());
    ASSERT_NE(reason, nullptr);
    EXPECT_EQ(*reason, Game::CarStuck);
    EXPECT_LT(game->gameTime(), 2.0f);
}

// A level that loads slowly leaves the car with nothing under it where the old copy was: it is
// held from the start of the reset, and what it reports before it stands at its start again
// belongs to no attempt.
TEST_F(GameTest, TheCarIsHeldAndItsReportsIgnoredFromTheResetUntilTheNewCopyIsInPlay) {
    StartGame();
    game->car()->SwitchMotor(true).Forget();
    game->currentLevel = 2;
    Engine::SignalBus::Emit("GameRestart");
    ASSERT_EQ(game->gameLevel(), nullptr) << "the copy is still loading";
    EXPECT_TRUE(game->car()->rigidbody()->isKinematic());
    EXPECT_FALSE(game->car()->motorRunning());
    EXPECT_TRUE(game->carResetting());
    game->car()->OnGameOver.Invoke(false);
    bool heldThroughTheLoad = true;
    ASSERT_TRUE(FramesUntil([&] {
        heldThroughTheLoad = heldThroughTheLoad && (game->gameLevel() || game->car()->rigidbody()->isKinematic());
        return game->gameLevel() != nullptr;
    }));
    EXPECT_TRUE(heldThroughTheLoad);
    EXPECT_EQ(game->gameState(), GameState::Running);
    ASSERT_TRUE(FramesUntil([&] { return !game->carResetting(); }));
    EXPECT_FALSE(game->car()->rigidbody()->isKinematic());
    EXPECT_TRUE(OpenPopupNames().empty());
    game->car()->OnGameOver.Invoke(true);
    EXPECT_EQ(game->gameState(), GameState::Over);
}

}  // namespace
}  // namespace Ondrel::Game::Testing
