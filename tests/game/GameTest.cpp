/*
 * Drives the game controller from outside, through its click handlers, the signal bus and
 * hand-fired events, and checks state, screens, labels, logs and recorded service calls. A typical
 * test starts the controller, waits for its car, plays a level and ticks the scene until loading
 * has finished, because boards, popups and toasts arrive some frames after they are asked for.
 * Checks made right after a call, with no frame between, pin down what must happen at once.
 * Reference counts and board counts show that replaced or abandoned copies are let go. The shared
 * scene, fakes and waiting helpers come from the fixture.
 */
#include <algorithm>
#include <cmath>
#include <fstream>

#include "GameTestFixture.h"
#include "engine/async/Executor.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/framework/PlayerShortcut.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/tween/Tweens.h"
#include "game/DragAid.h"
#include "game/Guide.h"
#include "game/ui/popups/LevelItem.h"

// Start-up, the controls, the signals and the level resets of the controller.

namespace Ondrel::Game::Testing {
namespace {

using namespace Engine;

// Counts the boards in the scene itself. The controller's gameLevel() gives one board at most, so
// a surplus copy left behind would show only here.
int BoardCount(const Scene& scene) { return static_cast<int>(scene.FindObjectsOfType<GameLevel>(true).size()); }

TEST(GameTimeFormat, WholeSecondsThenTruncatedHundredthsKeptInRange) {
    // The value 0.999 gives 0:99, where rounding would give 1:00. The fractions .5 and .25 are
    // exact in binary, so truncation cannot lose a hundredth on them. NaN and negative values read
    // 0:00, and 1e30 stops at the upper bound 999999:99.
    const std::pair<double, const char*> cases[] = {
        {0.0, "0:00"},   {12.5, "12:50"}, {5.25, "5:25"},         {75.5, "75:50"},     {7.0, "7:00"},
        {0.999, "0:99"}, {-3.5, "0:00"},  {std::nan(""), "0:00"}, {1e30, "999999:99"}, {-1e30, "0:00"}};
    for (auto [seconds, text] : cases) EXPECT_EQ(Game::ConvertSecondsToTimeFormat(seconds), text) << seconds;
}

// Ten minutes of 60 frames a second: summed in float the timer read 599.90 s.
TEST_F(GameTest, TheTimerKeepsItsHundredthsOverALongAttempt) {
    StartGame();
    Play(2);
    // Play has already ticked some frames of the attempt, so the test measures from here instead
    // of from zero.
    const double start = game->gameTime();
    // 36000 frames of 1/60 s make 600 s. The tolerance of 0.01 is one displayed hundredth, far
    // tighter than the 0.10 s that a float sum loses.
    for (int i = 0; i < 36000; ++i) scene.Tick(1.0f / 60.0f);
    EXPECT_NEAR(game->gameTime() - start, 600.0, 0.01);
}

TEST_F(GameTest, StartUpSetsTheRunUpAndPutsTheCarOnTheGround) {
    // Vertical sync and the frame rate are first set to values other than the expected ones, so
    // the checks below pass only if start-up really changes them.
    QualitySettings::SetVSyncCount(1);
    Application::SetTargetFrameRate(-1);
    audio->SetAmbientVolume(0.8f);  // as the player last set it
    StartGame();
    EXPECT_EQ(QualitySettings::vSyncCount(), 0);
    EXPECT_EQ(Application::targetFrameRate(), 60);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_TRUE(game->startUI->activeSelf());
    EXPECT_FALSE(game->gameUI->activeSelf());
    EXPECT_EQ(game->gameState(), GameState::Wait);

    Car* car = game->car();
    // The fixture asks for a height of 3. The bank is centred at -1 and is 2 high, so its top lies
    // at -1 + 1 = 0, and start-up writes that height back into carStartPosition.
    EXPECT_FLOAT_EQ(game->carStartPosition.y, 0.0f) << "the top of the bank";
    EXPECT_FLOAT_EQ(car->carStartPosition().y, 0.0f);
    EXPECT_NEAR(car->transform()->eulerAngles().y, 90.0f, 0.01f);
    EXPECT_EQ(PlayerShortcut::Get(), car->gameObject());

    // The two volumes are the player's own: neither follows the other.
    EXPECT_FLOAT_EQ(audio->ambientVolume(), 0.8f);
    // Changing the effects volume after start-up covers the other direction: the ambient volume
    // has to stay at 0.8 here too.
    audio->SetSoundEffectsVolume(0.3f);
    EXPECT_FLOAT_EQ(audio->ambientVolume(), 0.8f);
}

TEST_F(GameTest, WithoutGroundBelowTheStartNoCarIsLoaded) {
    // The bank is 20 wide around x = 0 and ends at x = 10, so nothing lies below x = 50. The value
    // is set through the configure callback because start-up reads it as soon as the object is
    // activated.
    MakeGame([](Game& g) { g.carStartPosition = {50.0f, 3.0f, 0.0f}; });
    Frames(10);
    EXPECT_EQ(game->car(), nullptr);
    // The controls still work without a car.
    game->OnClickStart();
    // The board must arrive although there is no car, so loading a level may not depend on one.
    // The motor and back controls are then called with car() still null.
    ASSERT_TRUE(FramesUntil([&] { return game->gameLevel() != nullptr; }));
    game->OnClickCar(true);
    game->OnClickBack();
    EXPECT_EQ(game->gameState(), GameState::Wait);
}

TEST_F(GameTest, ACarThatFailsToLoadIsReportedAndLeavesTheStartScreenUp) {
    const auto empty = dataDir / "no-content";
    std::filesystem::create_directories(empty);
    // The content root is swapped after SetUp has set it and before the controller exists, so the
    // car's load finds an empty folder. SetUp sets the root again for the next test.
    AssetKeys::SetContentRoot(empty);
    LogCapture log;
    // MakeGame is used instead of StartGame, which would record a failure when no car arrives. The
    // log capture is already in place, so an error during activation is caught as well.
    MakeGame();
    ASSERT_TRUE(FramesUntil([&] { return log.Contains(LogLevel::Error, Game::CarKey(0)); }));
    EXPECT_EQ(game->car(), nullptr);
    EXPECT_TRUE(game->startUI->activeSelf());
    EXPECT_EQ(game->gameState(), GameState::Wait);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Game: the car"));
}

// Walks the choice of level through its edges: no level passed, the first levels, and the end of
// the list. Each round plays one attempt and goes home again, so the banner count grows by a fixed
// amount per round.
TEST_F(GameTest, StartPicksTheLevelAfterTheLastPassedOneAndSetsThePlayScreenForIt) {
    struct Case {
        int passed;  // last passed level, -1 for none
        int level;
        bool freeTip;
        const char* label;
    };
    // Level numbers start at 0 and labels at 1, so level 34 reads Level:35. Having passed 34 gives
    // 34 again, as no level follows it. The free tip is offered on levels 0 and 1, and from level
    // 2 on the tip with an advert replaces it.
    const Case cases[] = {{-1, 0, true, "Level:1"},
                          {0, 1, true, "Level:2"},
                          {1, 2, false, "Level:3"},
                          {33, 34, false, "Level:35"},
                          {34, 34, false, "Level:35"}};
    StartGame();
    auto& account = Domain::AccountManager::Instance().Account();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Clearing the saved levels makes each case stand alone; otherwise a level passed in an
        // earlier round would still count.
        account.saveLevels.clear();
        if (c.passed >= 0) account.PassLevel(c.passed, 2);
        // The hand is switched on by the test, so the later check proves that starting the level
        // hides it.
        game->handTip->SetActive(true);
        game->OnClickStart();
        EXPECT_EQ(game->gameState(), GameState::Running) << "running before the content arrives";
        ASSERT_TRUE(FramesUntil([&] { return game->gameLevel() != nullptr; }));
        GameLevel* board = game->gameLevel();
        EXPECT_EQ(game->currentLevel, c.level);
        EXPECT_EQ(board->currentLevel, c.level);
        EXPECT_EQ(board->gameObject()->name(), "GameLevel_" + std::to_string(c.level));
        EXPECT_EQ(game->tip->activeSelf(), c.freeTip);
        EXPECT_EQ(game->tipWithAd->activeSelf(), !c.freeTip);
        EXPECT_EQ(game->levelNameText->text(), c.label);
        EXPECT_EQ(game->starCountText->text(), "0");
        EXPECT_FALSE(game->handTip->activeSelf()) << "the hand backs up only a tutorial pointing at the tray";
        EXPECT_EQ(board->itemsContent.Get(), game->itemsContent.Get());
        // The bounds come from the fixture's two markers at (-8, -2) and (8, 5): width 8 - (-8) =
        // 16 and height 5 - (-2) = 7.
        EXPECT_FLOAT_EQ(board->bounds.x, -8.0f);
        EXPECT_FLOAT_EQ(board->bounds.y, -2.0f);
        EXPECT_FLOAT_EQ(board->bounds.width, 16.0f);
        EXPECT_FLOAT_EQ(board->bounds.height, 7.0f);
        ASSERT_FALSE(analytics->events.empty());
        EXPECT_EQ(analytics->events.back().name, "level_start");
        EXPECT_EQ(std::get<std::string>(analytics->events.back().parameters.at(0).value), std::to_string(c.level));
        // The loop variable is a reference into the array, so the subtraction gives the index of
        // the case. The first case expects 1 call, the second 3 and the fifth 9: two for each
        // finished round and one for the reset just made.
        EXPECT_EQ(ads->Count("HideBanner b1"), 2 * static_cast<int>(&c - cases) + 1)
            << "once per reset and once per return home";

        // Start again while the attempt runs: nothing restarts.
        game->OnClickStart();
        Frames(3);
        EXPECT_EQ(game->gameLevel(), board);

        game->OnClickBack();
        EXPECT_EQ(game->gameState(), GameState::Wait);
        EXPECT_TRUE(game->startUI->activeSelf());
        EXPECT_EQ(game->gameLevel(), nullptr);
        // The controller drops its pointer at once, but the board object leaves the scene only at
        // the end of a frame, hence the tick before counting.
        Frames(1);
        EXPECT_EQ(BoardCount(scene), 0);
    }
}

// Compares the template's reference count before and after a reset. An unchanged count means that
// the new copy took one handle and the old copy gave one back.
TEST_F(GameTest, EveryResetGivesAFreshCopyFromTheKeptTemplateAndReleasesTheOldOne) {
    StartGame();
    // Level 2 is not fetched ahead: only the copy in play holds its template.
    const std::string key = Game::LevelKey(2);
    GameLevel* first = Play(2);
    const int held = Assets::ReferenceCount(key);
    game->OnClickReset();
    // Checked before any frame passes. If the old handle were released before the new one was
    // taken, the template would be unloaded here and the level loaded again.
    EXPECT_TRUE(Assets::IsLoaded(key)) << "the template stays for the new copy";
    // The wait excludes both null and the old board, so it ends on the replacement whether or not
    // the controller cleared its pointer in the meantime.
    ASSERT_TRUE(FramesUntil([&] { return game->gameLevel() != nullptr && game->gameLevel() != first; }));
    Frames(1);  // the old copy goes at the end of a frame
    EXPECT_EQ(BoardCount(scene), 1);
    EXPECT_EQ(Assets::ReferenceCount(key), held);
}

TEST_F(GameTest, TwoResetsInFlightKeepOnlyTheNewestCopy) {
    StartGame();
    LogCapture log;
    // Level 4 has not been loaded yet, so both resets wait for the same load.
    const std::string key = Game::LevelKey(4);
    // A guard for the test's own premise: with the template already loaded, the two resets would
    // not overlap on one load.
    ASSERT_FALSE(Assets::IsLoaded(key));
    game->currentLevel = 4;
    game->OnClickReset();
    game->OnClickReset();
    EXPECT_EQ(game->gameLevel(), nullptr) << "still loading";
    ASSERT_TRUE(FramesUntil([&] { return game->gameLevel() != nullptr; }));
    // Two more frames give a second copy the time to appear and a discarded one the time to go, so
    // the count is taken after things have settled.
    Frames(2);
    EXPECT_EQ(BoardCount(scene), 1);
    const int withBoard = Assets::ReferenceCount(key);
    game->OnClickBack();
    // The count falls by exactly one. A larger drop would mean that the overtaken reset had left a
    // handle too, and no drop would mean a leak.
    EXPECT_EQ(Assets::ReferenceCount(key), withBoard - 1) << "the kept copy held the only handle";
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << "no handle released twice";
}

// Two Resets with frames passing while the copies load, as on a phone whose reads run on workers:
// whatever the timing, the last one ends on one copy in play, its template held once, nothing
// logged as gone wrong.
TEST_F(GameTest, ResetsInARowEndOnTheNewestCopyWhateverTheTiming) {
    StartGame();
    const std::string key = Game::LevelKey(4);
    // The number of frames between the two resets: none, so they overlap fully, then one and
    // three, so the first has got further when the second overtakes it.
    for (int between : {0, 1, 3}) {
        SCOPED_TRACE(between);
        Play(4);
        // Installed only after Play has brought up the board, so just the two resets run on this
        // executor. Locals are destroyed in reverse order, so the installation is undone before
        // the executor it refers to goes away.
        Engine::FrameSlicedExecutor slow;
        Engine::Executor::Installed installed(slow);
        LogCapture log;
        game->OnClickReset();
        for (int i = 0; i < between; ++i) Frames(1, 0.02f);
        game->OnClickReset();
        for (int i = 0; i < 30; ++i) {
            // Queued work is run by hand once per frame. The frames between the resets above have
            // no such call. Thirty rounds of 0.02 s leave 0.6 s for both resets to finish.
            slow.RunAll();
            Frames(1, 0.02f);
        }
        ASSERT_NE(game->gameLevel(), nullptr);
        EXPECT_EQ(BoardCount(scene), 1);
        EXPECT_EQ(game->gameState(), GameState::Running);
        EXPECT_FALSE(game->carResetting());
        // An absolute count instead of a comparison: the board in play is the one holder left, so
        // the overtaken reset has kept nothing.
        EXPECT_EQ(Assets::ReferenceCount(key), 1);
        EXPECT_EQ(log.Count(LogLevel::Error), 0u);
        // Going home ends the attempt, because the restart signal sent by Play in the next round
        // is ignored while one is running.
        game->OnClickBack();
        Frames(2);
    }
}

TEST_F(GameTest, GoingHomeWhileALevelLoadsDropsTheCopyWhenItArrives) {
    StartGame();
    const std::string key = Game::LevelKey(8);
    ASSERT_FALSE(Assets::IsLoaded(key));
    game->currentLevel = 8;
    SignalBus::Emit("GameRestart");
    game->OnClickBack();
    // Proves that the load was still under way when the player went home. Had it finished earlier,
    // the test would pass without covering the late arrival.
    ASSERT_TRUE(AssetCache::Instance().IsInFlight(key));
    ASSERT_TRUE(FramesUntil([&] { return !AssetCache::Instance().IsInFlight(key); }));
    Frames(2);
    EXPECT_EQ(game->gameState(), GameState::Wait);
    EXPECT_EQ(game->gameLevel(), nullptr);
    EXPECT_EQ(BoardCount(scene), 0);
    EXPECT_TRUE(game->startUI->activeSelf());
    EXPECT_FALSE(Assets::IsLoaded(key)) << "its handle was released";
}

TEST_F(GameTest, ResetAsksForAnInterstitialFromTheFifthLevelOn) {
    StartGame();
    ads->interstitialReady = true;
    auto& manager = Domain::AdManager::Instance();
    // Levels 3 and 4 lie on either side of the limit: resetting level 3 asks for no advert and
    // resetting level 4, shown as Level:5, asks for one. Levels 0 and 8 stand well inside each
    // range.
    for (int level : {0, 3, 4, 8}) {
        Play(level);
        // Read after Play, so that only the request made by the reset itself enters the
        // difference.
        const int before = manager.interstitialCount();
        game->OnClickReset();
        EXPECT_EQ(manager.interstitialCount() - before, level >= 4 ? 1 : 0) << "level " << level;
        ASSERT_TRUE(FramesUntil([&] { return game->gameLevel() != nullptr; }));
        game->OnClickBack();
    }
}

TEST_F(GameTest, TheTimerCountsOnlyWhileRunningAndRestartsAtEveryReset) {
    StartGame();
    // Half a second on the start screen must add nothing to the timer.
    Frames(5);
    EXPECT_EQ(game->gameTime(), 0.0f);
    Play(0);
    Frames(10, 0.1f);
    const double played = game->gameTime();
    EXPECT_GT(played, 0.9f);
    EXPECT_EQ(game->timeText->text(), Game::ConvertSecondsToTimeFormat(played));

    game->OnClickReset();
    EXPECT_EQ(game->gameTime(), 0.0f);
    EXPECT_EQ(game->timeText->text(), Game::ConvertSecondsToTimeFormat(played)) << "kept until the next frame";
    Frames(1, 0.1f);
    // One frame of 0.1 s. As a float, 0.1 lies slightly above a tenth, so truncation gives 10
    // hundredths and not 9.
    EXPECT_EQ(game->timeText->text(), "0:10") << "the load's own time counts";

    game->OnClickBack();
    const std::string shown = game->timeText->text();
    Frames(5);
    EXPECT_EQ(game->timeText->text(), shown);
}

TEST_F(GameTest, TheMotorControlStartsTheCarTheDrivingViewAndTheBanner) {
    StartGame();
    Play(0);
    game->OnClickCar(true);
    EXPECT_TRUE(game->car()->motorRunning());
    EXPECT_EQ(game->cameraText->text(), "3D");
    EXPECT_EQ(ads->Count("ShowBanner b1"), 1);

    // A marker written by the test. If stopping the motor also switched the view, the label would
    // be overwritten and the check below would fail.
    game->cameraText->SetText("2D");
    game->OnClickCar(false);
    EXPECT_FALSE(game->car()->motorRunning());
    EXPECT_EQ(game->cameraText->text(), "2D") << "only the motor stops";
    EXPECT_EQ(ads->Count("ShowBanner b1"), 1);
}

TEST_F(GameTest, SignalsChooseTheNextAttempt) {
    StartGame();
    ads->interstitialReady = true;
    GameLevel* board = Play(8);

    SignalBus::Emit("SomethingElse");
    SignalBus::Emit("GameRestart");  // ignored while the attempt runs
    Frames(3);
    EXPECT_EQ(game->gameLevel(), board);

    // GameNext is sent from the start screen. The interstitial count is read first, so the one
    // added belongs to the signal and not to the earlier Play.
    game->OnClickBack();
    const int before = Domain::AdManager::Instance().interstitialCount();
    SignalBus::Emit("GameNext");
    EXPECT_EQ(Domain::AdManager::Instance().interstitialCount(), before + 1);
    ASSERT_TRUE(FramesUntil([&] { return game->gameLevel() != nullptr; }));
    EXPECT_EQ(game->currentLevel, 9);
    EXPECT_EQ(game->gameLevel()->gameObject()->name(), "GameLevel_9");

    SignalBus::Emit("GameSelectLevel");
    EXPECT_EQ(game->gameState(), GameState::Wait);
    EXPECT_EQ(game->gameLevel(), nullptr);
}

// The signal carries the button object, and the level is read from its LevelItem. A sender without
// that component is logged by name, and a null sender must start nothing either.
TEST_F(GameTest, ALevelButtonPlaysItsLevelAndAnObjectWithoutOneIsIgnored) {
    StartGame();
    GameObject* button = scene.CreateGameObject("Level14");
    button->AddComponent<UI::Popups::LevelItem>()->SetLevelName(14);
    GameObject* stray = scene.CreateGameObject("Stray");
    LogCapture log;
    SignalBus::Emit("SelectLevel", stray);
    SignalBus::Emit("SelectLevel", nullptr);
    // Both bad senders are tried before the real button, so a still waiting state shows that
    // neither began an attempt.
    EXPECT_EQ(game->gameState(), GameState::Wait);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Stray"));

    SignalBus::Emit("SelectLevel", button);
    ASSERT_TRUE(FramesUntil([&] { return game->gameLevel() != nullptr; }));
    EXPECT_EQ(game->currentLevel, 14);
    EXPECT_EQ(game->levelNameText->text(), "Level:15");
}

TEST_F(GameTest, AStarPulsesTheCounterAndASecondOneRestartsThePulseWhereItIs) {
    StartGame();
    GameLevel* board = Play(0);
    Transform* label = game->starCountText->transform();
    // The event is fired by hand, so the pulse is tested without placing any piece. The label is
    // compared with StarAmount() instead of a fixed number for the same reason.
    board->OnGetStar.Invoke();
    // Three frames make 0.06 s, which leaves the label part way through the pulse, between 1.05
    // and 1.2 times its size. A second star at that point must continue from the current scale
    // without a jump.
    Frames(3, 0.02f);
    const float midway = label->localScale().x;
    EXPECT_GT(midway, 1.05f);
    EXPECT_LT(midway, 1.2f);
    board->OnGetStar.Invoke();
    EXPECT_FLOAT_EQ(label->localScale().x, midway) << "stopped where it was, not completed";
    EXPECT_EQ(game->starCountText->text(), std::to_string(board->StarAmount()));
    // Another 0.4 s lets the restarted pulse run out. The label must be back at scale 1, or
    // repeated stars would leave it enlarged.
    Frames(20, 0.02f);
    EXPECT_FALSE(Tweens::IsTweening(label));
    EXPECT_NEAR(label->localScale().x, 1.0f, 1e-4f);
}

TEST_F(GameTest, AStoreThatCannotBeWrittenIsToldWithAToast) {
    std::ofstream(dataDir / "file") << "x";
    // Set after SetUp has chosen the normal directory and before the controller starts, so that
    // start-up is what meets the unusable store.
    Engine::SaveStore::SetDataDirectory(dataDir / "file");  // no store can be made below a file
    LogCapture log;
    StartGame();
    ASSERT_TRUE(FramesUntil([&] { return log.Contains(LogLevel::Info, Game::SaveNotKept); }));
    EXPECT_NE(scene.FindObjectOfType<Widgets::Toast::Toast>(), nullptr);
}

TEST_F(GameTest, ALevelThatFailsToLoadReturnsToTheStartScreenWithAToast) {
    StartGame();
    // The start screen is hidden by the test, so seeing it active later proves that the failed
    // load brought it back.
    game->startUI->SetActive(false);
    LogCapture log;
    game->currentLevel = 6;  // no such content
    SignalBus::Emit("GameRestart");
    EXPECT_EQ(game->gameState(), GameState::Running);
    ASSERT_TRUE(FramesUntil([&] { return game->gameState() == GameState::Wait; }));
    EXPECT_TRUE(game->startUI->activeSelf());
    EXPECT_EQ(game->gameLevel(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "GameLevel_6"));
    // A second wait is needed because the toast is loaded content itself and can appear some
    // frames after the state has gone back to waiting.
    ASSERT_TRUE(FramesUntil([&] { return log.Contains(LogLevel::Info, Game::LoadFailed); }));
    EXPECT_NE(scene.FindObjectOfType<Widgets::Toast::Toast>(), nullptr);
}

TEST_F(GameTest, TipAndViewControlsFinishTheGuideStepAndThePaidTipNeedsAReadyAdvert) {
    StartGame();
    // Created inactive and activated only once the component is attached, the same pattern the
    // fixture uses for the controller.
    GameObject* guideObject = scene.CreateGameObject("Guide", nullptr, false);
    Guide* guide = guideObject->AddComponent<Guide>();
    guideObject->SetActive(true);
    Play(0);
    game->OnClickTip();
    EXPECT_EQ(guide->Step(), 1);
    game->OnClickView();
    EXPECT_EQ(guide->Step(), 2);

    game->OnClickBack();
    // Level 2 is the first one with the paid tip; level 0 above offered the free one.
    Play(2);
    LogCapture log;
    game->OnClickTipWithAd();  // no rewarded advert ready
    ASSERT_TRUE(FramesUntil([&] { return log.Contains(LogLevel::Info, Game::AdsUnavailable); }));
    EXPECT_EQ(ads->CountOf("ShowRewardedAd"), 0);

    ads->rewardedReady = true;
    // Fired by hand, as no real SDK starts up in the test. It has to come before the second click,
    // or the reward and close events below would find no listener.
    ads->OnSdkInitialized.Invoke();  // the manager listens to the adverts from here
    game->OnClickTipWithAd();
    EXPECT_EQ(ads->CountOf("ShowRewardedAd"), 1);

    // The timer holds while the advert is up and goes on once it closes.
    const double before = game->gameTime();
    // Two seconds of frames with the advert open must leave the timer exactly where it was, hence
    // the comparison without tolerance.
    Frames(20, 0.1f);
    EXPECT_EQ(game->gameTime(), before);
    // Both events name the rewarded unit d1 from the fixture's settings. The reward comes first
    // and the close second, and the second of frames after them must count in full.
    ads->OnRewardedReceivedReward.Invoke("d1", Platform::AdReward{"tip", 1}, Platform::AdInfo{});
    ads->OnRewardedHidden.Invoke("d1", Platform::AdInfo{});
    Frames(10, 0.1f);
    EXPECT_NEAR(game->gameTime() - before, 1.0, 0.01);
}

TEST_F(GameTest, PausingSavesTheFrameworkStateAndResumingDoesNothing) {
    StartGame();
    int asked = 0;
    // The probe counts how often its state is asked for. One call after the pause and still one
    // after the resume shows that only pausing saves.
    SaveManager::Register(
        "probe",
        [&] {
            ++asked;
            return nlohmann::json(7);
        },
        [](const nlohmann::json&) {});
    Application::SetPaused(true);
    Frames(1);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(SaveStore::Default().Has(SaveManager::SlotKey(1)));
    Application::SetPaused(false);
    Frames(1);
    EXPECT_EQ(asked, 1);
}

TEST_F(GameTest, ThePreFetchLoadsOnlyContentThatIsAlreadyLocal) {
    // Level 0 stands for local content and level 7 for remote content. Each gets its own scene and
    // controller, with the level set before activation because the pre-fetch begins there.
    for (int level : {0, 7}) {
        SCOPED_TRACE(level);
        Scene fresh;
        fresh.MakeActive();
        GameObject* go = fresh.CreateGameObject("Game", nullptr, false);
        go->AddComponent<Game>()->currentLevel = level;
        go->SetActive(true);
        // Local content arrives within a few frames; remote content is given many more.
        TestSupport::TickUntil(
            fresh, [&] { return Assets::IsLoaded(Game::LevelKey(level)); }, 100, 0.02f);
        // The wait's result is not checked, since for level 7 running through all 100 frames is
        // the expected outcome. What counts is whether the content is loaded afterwards.
        EXPECT_EQ(Assets::IsLoaded(Game::LevelKey(level)), level == 0);
        fresh.Clear();
    }
    // The local scenes took over as the active one, so the fixture's scene is made active again
    // before TearDown ticks and clears it.
    scene.MakeActive();
}

TEST_F(GameTest, CollidersWithoutAMaterialGetTheCommonOneAtEveryReset) {
    auto common = std::make_shared<PhysicMaterial>();
    auto own = std::make_shared<PhysicMaterial>();
    // The common material is set before activation. The prop with its own material is added later
    // but before Play, so the reset meets it and must leave it alone.
    StartGame([&](Game& g) { g.globalPhysicMaterial = common; });
    GameObject* prop = scene.CreateGameObject("Prop");
    prop->AddComponent<BoxCollider>()->sharedMaterial = own;
    GameLevel* board = Play(0);
    EXPECT_EQ(board->GetComponentInChildren<BoxCollider>()->sharedMaterial, common);
    EXPECT_EQ(game->car()->GetComponent<BoxCollider>()->sharedMaterial, common);
    EXPECT_EQ(prop->GetComponent<BoxCollider>()->sharedMaterial, own);
}

// The drag aid answers the refusals of the board in play, follows the game to the next board, and
// once gone is never called by a board that outlives it (its listener would run on freed memory).
TEST_F(GameTest, TheDragAidHearsOnlyTheBoardInPlayAndOnlyWhileItLives) {
    StartGame();
    auto* aid = scene.CreateGameObject("DragAid")->AddComponent<DragAid>();
    aid->game = game;
    // The clip is 441 samples at 44100 Hz, 10 ms of silence. Its name is what the audio backend's
    // requests are counted by.
    aid->refuseSound = AudioClip::FromSamples("refuse", 44100, 1, std::vector<int16_t>(441, 0));
    auto& backend = dynamic_cast<NullAudioBackend&>(audio->backend());
    // Counts the requests since the start of the test, so the expected numbers below add up: 1,
    // still 1, then 2, still 2.
    auto refusals = [&] { return backend.RequestsOf(AudioRequest::Kind::Play, "refuse").size(); };
    GameLevel* first = Play(1);
    // The aid needs a frame to notice the board in play and listen to it. The same holds after the
    // reset below.
    Frames(1);
    first->OnCreateLastFloatObject.Invoke(false);
    EXPECT_EQ(refusals(), 1u);
    first->OnCreateLastFloatObject.Invoke(true);
    EXPECT_EQ(refusals(), 1u) << "a piece that was placed is no refusal";

    game->OnClickReset();
    ASSERT_TRUE(FramesUntil([&] { return game->gameLevel() != nullptr && game->gameLevel() != first; }));
    Frames(1);
    game->gameLevel()->OnCreateLastFloatObject.Invoke(false);
    EXPECT_EQ(refusals(), 2u) << "the aid follows the game to the new board";

    Object::Destroy(aid->gameObject());
    // Destruction takes effect at the end of a frame, so the event is fired only after one has
    // passed.
    Frames(1);
    game->gameLevel()->OnCreateLastFloatObject.Invoke(false);
    EXPECT_EQ(refusals(), 2u) << "a destroyed aid hears nothing";
}

}  // namespace
}  // namespace Ondrel::Game::Testing
