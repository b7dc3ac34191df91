/*
 * Tests when the advert manager loads, shows and retries adverts, and what it reports about paid
 * ones. The tests play the ad network: they invoke the SDK's events by hand and read the manager's
 * reactions from the recorded calls. Remote settings and a replaceable random source control the
 * pacing, and the scene's clock drives cooldowns and retries. An interstitial's cooldown runs from
 * its close or failed display, so a test has to invoke one of these before time counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/AdManager.h"
#include "domain/AnalyticsManager.h"
#include "engine/core/Log.h"
#include "tests/domain/ServicesFixture.h"

using namespace Ondrel::Domain;
using namespace Ondrel::Platform;

namespace {

class AdManagerTest : public ServicesFixture {
protected:
    // A started manager whose SDK has reported itself initialised.
    AdManager& Started() {
        // The manager must exist before the event is invoked, or nothing would be listening.
        // Clearing the calls afterwards drops the start-up loads, so the tests count from zero.
        AdManager& m = AdManager::Instance();
        ads->OnSdkInitialized.Invoke();
        ads->calls.clear();
        return m;
    }
    int Shown() const { return ads->Count(std::string("ShowInterstitial ") + InterUnit); }
    // Asks for `n` opportunities and returns how many showed an interstitial.
    int Opportunities(AdManager& m, int n) {
        // Counts the difference, so earlier shows in the same test don't matter.
        const int before = Shown();
        for (int i = 0; i < n; ++i) m.ShowInterstitial();
        return Shown() - before;
    }
    void CloseInterstitial() { ads->OnInterstitialHidden.Invoke(InterUnit, AdInfo{}); }
};

TEST_F(AdManagerTest, StartsTheSdkThenLoadsEveryFormatOnceItIsReady) {
    AdManager::Instance();
    // No format is requested yet: the loads wait for the SDK's initialised event.
    EXPECT_EQ(ads->calls, (std::vector<std::string>{"SetSdkKey", "InitializeSdk"}));
    EXPECT_EQ(ads->sdkKey, std::string(86, 'k'));

    ads->calls.clear();
    ads->OnSdkInitialized.Invoke();
    EXPECT_EQ(ads->calls,
              (std::vector<std::string>{
                  std::string("CreateBanner ") + BannerUnit, std::string("SetBannerBackgroundColor ") + BannerUnit,
                  std::string("LoadInterstitial ") + InterUnit, std::string("LoadRewardedAd ") + RewardedUnit}));
    EXPECT_EQ(ads->bannerPosition, BannerPosition::BottomCenter);
    // White with zero alpha, so the banner's background is transparent.
    EXPECT_EQ(ads->bannerColor.r + ads->bannerColor.g + ads->bannerColor.b, 3.0f);
    EXPECT_EQ(ads->bannerColor.a, 0.0f);

    AdManager::Instance().ShowBanner();
    AdManager::Instance().HideBanner();
    EXPECT_EQ(ads->Count(std::string("ShowBanner ") + BannerUnit), 1);
    EXPECT_EQ(ads->Count(std::string("HideBanner ") + BannerUnit), 1);
}

TEST_F(AdManagerTest, BuiltInPacingSkipsTwentyShowsTheTwentyFirstThenCoolsDownFiftySecondsFromTheClose) {
    AdManager& m = Started();
    Engine::LogCapture log;

    // Without a ready ad nothing counts.
    EXPECT_EQ(Opportunities(m, 5), 0);
    EXPECT_EQ(m.interstitialCount(), 0);

    ads->interstitialReady = true;
    // The second round proves that a show resets everything: the skip count is back at 0 and the
    // full twenty skips are needed again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(Opportunities(m, 20), 0);
        EXPECT_EQ(m.interstitialCount(), 20);
        EXPECT_EQ(Opportunities(m, 1), 1);
        EXPECT_EQ(m.interstitialCount(), 0);
        EXPECT_EQ(m.interstitialTimeCooldown(), 50);
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "冷却时间 50"));

        // On screen, and for 50 s of game time after the close, opportunities do nothing.
        scene.Advance(30.0f);
        EXPECT_EQ(Opportunities(m, 30), 0);
        CloseInterstitial();
        // One load per close. The start-up load isn't counted, because Started() cleared it.
        EXPECT_EQ(ads->Count(std::string("LoadInterstitial ") + InterUnit), round + 1);
        // 79.75 s after the show but 49.75 s after the close, so a cooldown measured from the show
        // would already be over. The 0.25 s steps add up exactly in binary, which keeps the
        // boundary sharp.
        scene.Advance(49.75f, 0.25f);
        EXPECT_EQ(Opportunities(m, 30), 0);
        // Opportunities during the cooldown must not count as skips, or the next round would show
        // too early.
        EXPECT_EQ(m.interstitialCount(), 0);
        scene.Advance(0.5f, 0.25f);
        EXPECT_EQ(m.interstitialTimeCooldown(), 0);
    }
}

TEST_F(AdManagerTest, AFailedDisplayStillEndsItsCooldown) {
    AdManager& m = Started();
    ads->interstitialReady = true;
    m.SetRandomSource([] { return 1.0f; });
    // With missAmount 0 an opportunity can't be skipped by the draw, so a missing advert below can
    // only come from the cooldown.
    FinishRemoteConfig({{"interstitial", R"({"missAmount":0,"interstitialCoolTime":10})"}});
    EXPECT_EQ(Opportunities(m, 1), 1);
    ads->calls.clear();
    // The network sends no close after a failed display. If the failure didn't start the
    // countdown, interstitials would stay blocked for good.
    ads->OnInterstitialDisplayFailed.Invoke(InterUnit, AdError{-1, "x"}, AdInfo{});
    EXPECT_EQ(ads->calls, std::vector<std::string>{std::string("LoadInterstitial ") + InterUnit});
    scene.Advance(9.75f, 0.25f);
    EXPECT_EQ(Opportunities(m, 1), 0);
    scene.Advance(0.5f, 0.25f);
    EXPECT_EQ(Opportunities(m, 1), 1);
}

TEST_F(AdManagerTest, CooldownFollowsTheGameTimeScale) {
    AdManager& m = Started();
    ads->interstitialReady = true;
    m.SetRandomSource([] { return 1.0f; });
    FinishRemoteConfig({{"interstitial", R"({"missAmount":0,"interstitialCoolTime":10})"}});
    EXPECT_EQ(Opportunities(m, 1), 1);
    CloseInterstitial();
    Engine::Time::SetTimeScale(0.5f);
    scene.Advance(19.75f, 0.25f);
    // At half speed 19.75 s is 9.875 s of game time, just short of 10. The value stays at the full
    // length until the cooldown ends, then drops to 0; it isn't the time left. The next step
    // reaches 10.125 s.
    EXPECT_EQ(m.interstitialTimeCooldown(), 10);
    scene.Advance(0.5f, 0.25f);
    EXPECT_EQ(m.interstitialTimeCooldown(), 0);
}

TEST_F(AdManagerTest, DrawAgainstThresholdAndSkipLimit) {
    struct Case {
        const char* what;
        const char* interstitial;
        const char* advertisement;
        std::vector<float> draws;
        std::vector<int> shown;  // per opportunity
    };
    // An opportunity shows when the draw is strictly above the threshold or the skips in a row
    // have reached missAmount. In the third row 0.1 and 0.3 are skipped, 0.31 shows and 0.2 is
    // skipped. The 0.3 tie needs a float comparison, since 0.3f is slightly above the double 0.3.
    // In the last row two skips reach the limit, the third opportunity shows, and the fourth
    // starts a new count.
    const Case cases[] = {
        {"missAmount 0 shows every time, whatever the threshold",
         R"({"missAmount":0,"interstitialCoolTime":0})",
         R"({"gailv_android":1.0})",
         {0.0f, 0.5f, 1.0f},
         {1, 1, 1}},
        {"threshold 0 skips only a draw of exactly 0",
         R"({"missAmount":5,"interstitialCoolTime":0})",
         R"({"gailv_android":0.0})",
         {0.0f, 0.0001f, 0.0f, 0.0f, 1.0f},
         {0, 1, 0, 0, 1}},
        {"a draw above the threshold shows before the limit",
         R"({"missAmount":5,"interstitialCoolTime":0})",
         R"({"gailv_android":0.3})",
         {0.1f, 0.3f, 0.31f, 0.2f},
         {0, 0, 1, 0}},
        {"the limit caps skips in a row",
         R"({"missAmount":2,"interstitialCoolTime":0})",
         R"({"gailv_android":1.0})",
         {0.5f, 0.5f, 0.5f, 0.5f},
         {0, 0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new manager for each row, so no skip count or cooldown carries over from the last one.
        Engine::FrameworkSingletonBase::ResetAll();
        AdManager& m = Started();
        FinishRemoteConfig({{"interstitial", c.interstitial}, {"advertisement", c.advertisement}});
        ads->interstitialReady = true;
        size_t next = 0;
        // at() throws if the manager draws more often than once per opportunity, so a surplus draw
        // fails the test instead of shifting the row.
        m.SetRandomSource([&] { return c.draws.at(next++); });
        for (size_t i = 0; i < c.draws.size(); ++i) {
            EXPECT_EQ(Opportunities(m, 1), c.shown[i]) << "opportunity " << i + 1;
            // The cooldown starts at the close, so without this the next opportunity would still
            // find the advert on screen.
            if (c.shown[i]) CloseInterstitial();
            scene.Tick(0.02f);  // a cooldown of 0 ends at the next frame
        }
    }
}

TEST_F(AdManagerTest, RewardedResultReachesTheCallerOnce) {
    AdManager& m = Started();

    // No ad ready: the callback has run with false before ShowRewarded returns false.
    std::vector<bool> results;
    EXPECT_FALSE(m.ShowRewarded([&](bool r) { results.push_back(r); }));
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(ads->CountOf("ShowRewardedAd"), 0);

    struct Case {
        const char* what;
        bool reward;
        bool displayFails;
        bool expected;
    };
    const Case cases[] = {
        {"closed after the reward", true, false, true},
        {"closed before the reward", false, false, false},
        {"failed to display", false, true, false},
    };
    ads->rewardedReady = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        results.clear();
        const int loads = ads->CountOf("LoadRewardedAd");
        ASSERT_TRUE(m.ShowRewarded([&](bool r) { results.push_back(r); }));
        EXPECT_EQ(ads->calls.back(), std::string("ShowRewardedAd ") + RewardedUnit);
        // Nothing is reported while the advert is up. The reward event below is only remembered,
        // and the caller hears the result at the close.
        EXPECT_TRUE(results.empty());
        if (c.reward) ads->OnRewardedReceivedReward.Invoke(RewardedUnit, AdReward{"coin", 1}, AdInfo{});
        if (c.displayFails)
            ads->OnRewardedDisplayFailed.Invoke(RewardedUnit, AdError{-1, "x"}, AdInfo{});
        else
            ads->OnRewardedHidden.Invoke(RewardedUnit, AdInfo{});
        // The network reporting the close (or the failure) once more runs nothing again.
        ads->OnRewardedHidden.Invoke(RewardedUnit, AdInfo{});
        ads->OnRewardedDisplayFailed.Invoke(RewardedUnit, AdError{-1, "x"}, AdInfo{});
        EXPECT_EQ(results, std::vector<bool>{c.expected});
        // Greater than, not exactly one more, because the repeated events may request further
        // loads.
        EXPECT_GT(ads->CountOf("LoadRewardedAd"), loads);  // the next one is requested
    }
}

TEST_F(AdManagerTest, EveryFailedLoadIsRetriedOnceFortySecondsLater) {
    Started();
    struct Case {
        const char* format;
        std::function<void()> fail;
        std::string load;
    };
    const Case cases[] = {
        {"banner",
         [&] {
             ads->OnBannerLoadFailed.Invoke(BannerUnit, AdError{204, "no fill"});
         },
         std::string("LoadBanner ") + BannerUnit},
        {"interstitial",
         [&] {
             ads->OnInterstitialLoadFailed.Invoke(InterUnit, AdError{204, "no fill"});
         },
         std::string("LoadInterstitial ") + InterUnit},
        {"rewarded",
         [&] {
             ads->OnRewardedLoadFailed.Invoke(RewardedUnit, AdError{204, "no fill"});
         },
         std::string("LoadRewardedAd ") + RewardedUnit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        ads->calls.clear();
        // A second failure is needed for a second retry, and it waits the same 40 s: the load is
        // absent at 39.75 s and there at 40.25 s.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            c.fail();
            scene.Advance(39.75f, 0.25f);
            EXPECT_EQ(ads->Count(c.load), attempt - 1);
            scene.Advance(0.5f, 0.25f);
            EXPECT_EQ(ads->Count(c.load), attempt);  // the same delay each time
        }
        scene.Advance(100.0f, 0.5f);
        // Two failures gave two loads. Another 100 s without a failure adds none, for this format
        // or the others.
        EXPECT_EQ(ads->calls.size(), 2u);
    }
}

TEST_F(AdManagerTest, PaidImpressionsOfEveryFormatAreReported) {
    Started();
    const AdInfo info{"Some Network", "INTER", InterUnit, 0.0123};
    ads->OnInterstitialRevenuePaid.Invoke(InterUnit, info);
    ads->OnBannerRevenuePaid.Invoke(BannerUnit, AdInfo{"N", "BANNER", BannerUnit, 0.001});
    ads->OnRewardedRevenuePaid.Invoke(RewardedUnit, AdInfo{"N", "REWARDED", RewardedUnit, 0.02});
    ASSERT_EQ(analytics->events.size(), 3u);
    const auto& e = analytics->events[0];
    EXPECT_EQ(e.name, "ad_impression");
    // The comparison covers order as well as values, so moving a parameter in the report breaks
    // this test and the index 4 used below.
    EXPECT_EQ(e.parameters, (std::vector<AnalyticsParameter>{{"ad_platform", "appLovin"},
                                                             {"ad_source", "Some Network"},
                                                             {"ad_format", "INTER"},
                                                             {"ad_unit_name", InterUnit},
                                                             {"value", 0.0123},
                                                             {"currency", "USD"}}));
    EXPECT_EQ(analytics->events[2].parameters[4], (AnalyticsParameter{"value", 0.02}));
}

TEST_F(AdManagerTest, DestroyedManagerEndsItsCooldownAndRetriesQuietly) {
    AdManager& m = Started();
    ads->interstitialReady = true;
    // Leaves two timers pending at the reset: the 5 s cooldown and the 40 s retry. The 60 s below
    // run past both.
    FinishRemoteConfig({{"interstitial", R"({"missAmount":0,"interstitialCoolTime":5})"}});
    m.ShowInterstitial();
    CloseInterstitial();
    ads->OnInterstitialLoadFailed.Invoke(InterUnit, AdError{});
    AdManager::Reset();
    ads->calls.clear();
    scene.Advance(60.0f, 0.5f);  // under ASan: no use of the freed manager
    EXPECT_TRUE(ads->calls.empty());
    // The SDK outlives the manager, so the manager has to remove its handlers when destroyed, or a
    // later event would call into freed memory.
    EXPECT_EQ(ads->OnInterstitialHidden.Count(), 0u);
}

}  // namespace
