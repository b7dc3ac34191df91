/*
 * Drives LocalAdSdk through scene time and checks which events it raises and in what order. Make
 * builds an SDK from the given settings, hooks up handlers that append a name to one shared list,
 * and initializes it. Each fixture test then requests or shows adverts, advances the scene past a
 * latency or a running time, and compares the list that Take hands over. The last test builds its
 * own SDKs to show the two cases in which initialization does not happen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "platform/LocalAdSdk.h"

using namespace Ondrel::Platform;

namespace {

const std::string Unit = "0123456789abcdef";

// Records the SDK's events in the order they arrive.
class LocalAdSdkTest : public ::testing::Test {
protected:
    void Make(AdNetworkSettings s) {
        // Replaces whatever seed the caller set, so each fixture test runs with the same one.
        s.seed = 1;
        sdk = std::make_unique<LocalAdSdk>(s);
        // Builds one handler per event. Capturing the bare pointer is enough because the names are
        // string literals, which live as long as the program. The two makers below differ only in
        // the parameters their events pass.
        auto rec = [this](const char* name) {
            return [this, name](const std::string& unit, const AdInfo& info) {
                events.push_back(name);
                infos.push_back(info);
                EXPECT_EQ(unit, info.adUnitIdentifier);
            };
        };
        auto recError = [this](const char* name) {
            return [this, name](const std::string&, const AdError&) { events.push_back(name); };
        };
        auto recDisplayError = [this](const char* name) {
            return [this, name](const std::string&, const AdError&, const AdInfo&) { events.push_back(name); };
        };
        // Handlers are attached before InitializeSdk, so that not even the first event can be
        // missed.
        sdk->OnSdkInitialized += [this] { events.push_back("Initialized"); };
        sdk->OnBannerLoaded += rec("BannerLoaded");
        sdk->OnBannerLoadFailed += recError("BannerLoadFailed");
        sdk->OnBannerRevenuePaid += rec("BannerPaid");
        sdk->OnInterstitialLoaded += rec("InterLoaded");
        sdk->OnInterstitialLoadFailed += recError("InterLoadFailed");
        sdk->OnInterstitialDisplayed += rec("InterDisplayed");
        sdk->OnInterstitialRevenuePaid += rec("InterPaid");
        sdk->OnInterstitialHidden += rec("InterHidden");
        sdk->OnInterstitialDisplayFailed += recDisplayError("InterDisplayFailed");
        sdk->OnRewardedLoaded += rec("RewardedLoaded");
        sdk->OnRewardedDisplayed += rec("RewardedDisplayed");
        sdk->OnRewardedRevenuePaid += rec("RewardedPaid");
        sdk->OnRewardedHidden += rec("RewardedHidden");
        sdk->OnRewardedReceivedReward +=
            [this](const std::string&, const AdReward&, const AdInfo&) { events.push_back("Reward"); };
        sdk->SetSdkKey("key");
        sdk->InitializeSdk();
    }
    // Hands over the events so far and leaves the list empty, so each check sees only what came
    // since the last one. A bare call drops the events of the setup. infos is not cleared; its
    // back is the latest advert info recorded.
    std::vector<std::string> Take() { return std::exchange(events, {}); }

    // Declared before sdk, so it is destroyed after it and the SDK never outlives its scene.
    Engine::Scene scene;
    std::unique_ptr<LocalAdSdk> sdk;
    std::vector<std::string> events;
    std::vector<AdInfo> infos;
};

// The tests stop just short of these times or just past them: 0.4 and then 0.6 s around the 0.5 s
// start, 0.9 and then 1.1 s around the 1 s load. A fill of 1.0 makes loads succeed and 0.0 makes
// them fail.
AdNetworkSettings Net(double fill, bool autoClose) {
    AdNetworkSettings s;
    s.fillRate = fill;
    s.loadLatencySeconds = 1.0;
    s.initLatencySeconds = 0.5;
    s.interstitialCloseSeconds = 3.0;
    s.rewardedSeconds = 10.0;
    s.revenuePerImpression = 0.004;
    s.autoClose = autoClose;
    return s;
}

TEST_F(LocalAdSdkTest, InterstitialLoadsAfterLatencyShowsCountdownAndClosesItselfHeadless) {
    Make(Net(1.0, true));
    scene.Advance(0.4f);
    EXPECT_TRUE(Take().empty());
    scene.Advance(0.2f);
    EXPECT_EQ(Take(), std::vector<std::string>{"Initialized"});

    sdk->LoadInterstitial(Unit);
    scene.Advance(0.9f);
    EXPECT_FALSE(sdk->IsInterstitialReady(Unit));
    scene.Advance(0.2f);
    EXPECT_EQ(Take(), std::vector<std::string>{"InterLoaded"});
    ASSERT_TRUE(sdk->IsInterstitialReady(Unit));

    sdk->ShowInterstitial(Unit);
    // Showing uses up the loaded advert, so the next one needs a new load.
    EXPECT_FALSE(sdk->IsInterstitialReady(Unit));
    ASSERT_TRUE(sdk->CurrentAdvert());
    EXPECT_FALSE(sdk->CurrentAdvert()->canClose);
    // During the countdown a request to close is refused and the advert stays up.
    EXPECT_FALSE(sdk->CloseAdvert());
    scene.Advance(1.0f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"InterDisplayed", "InterPaid"}));
    EXPECT_DOUBLE_EQ(infos.back().revenue, 0.004);
    EXPECT_EQ(infos.back().adFormat, "INTER");
    // 3 s to run less the 1 s advanced leaves 2 s; the tolerance allows for time passing in frame
    // steps.
    EXPECT_NEAR(sdk->CurrentAdvert()->RemainingSeconds(), 2.0, 0.05);
    // 1.0 + 2.1 = 3.1 s is past the 3 s countdown, and with autoClose on the advert hides without
    // a call to CloseAdvert.
    scene.Advance(2.1f);
    EXPECT_EQ(Take(), std::vector<std::string>{"InterHidden"});
    EXPECT_FALSE(sdk->CurrentAdvert());
}

TEST_F(LocalAdSdkTest, RewardedEarnsOnlyWhenItRunsItsTime) {
    // With autoClose off, the test decides when the advert ends.
    Make(Net(1.0, false));
    scene.Advance(0.6f);
    sdk->LoadRewardedAd(Unit);
    scene.Advance(1.1f);
    Take();

    // Closed early by the player: no reward.
    sdk->ShowRewardedAd(Unit);
    scene.Advance(4.0f);
    // Unlike the interstitial, a rewarded advert can be closed before its time is up, here after 4
    // of 10 s, at the price of the reward.
    EXPECT_TRUE(sdk->CloseAdvert());
    scene.Advance(0.1f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"RewardedDisplayed", "RewardedPaid", "RewardedHidden"}));

    // Run to the end, then closed: the reward comes first.
    sdk->LoadRewardedAd(Unit);
    scene.Advance(1.1f);
    Take();
    sdk->ShowRewardedAd(Unit);
    scene.Advance(10.1f);
    // The reward is granted once the 10 s have run, while the advert is still open; closing it
    // only adds the hidden event.
    EXPECT_TRUE(sdk->CurrentAdvert()->rewardGranted);
    EXPECT_TRUE(sdk->CloseAdvert());
    scene.Advance(0.1f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"RewardedDisplayed", "RewardedPaid", "Reward", "RewardedHidden"}));
}

TEST_F(LocalAdSdkTest, NoFillFailsTheLoadAndShowingWithoutAnAdFailsToDisplay) {
    Make(Net(0.0, true));
    scene.Advance(0.6f);
    Take();
    sdk->LoadInterstitial(Unit);
    scene.Advance(1.1f);
    EXPECT_EQ(Take(), std::vector<std::string>{"InterLoadFailed"});
    sdk->ShowInterstitial(Unit);
    scene.Advance(0.1f);
    EXPECT_EQ(Take(), std::vector<std::string>{"InterDisplayFailed"});
    EXPECT_FALSE(sdk->CurrentAdvert());
}

TEST_F(LocalAdSdkTest, BannerIsAStripStateAndPaysOncePerLoadShown) {
    Make(Net(1.0, true));
    scene.Advance(0.6f);
    Take();
    // Creating the banner also starts its load: BannerLoaded arrives after the load latency with
    // no separate call. It stays invisible until ShowBanner.
    sdk->CreateBanner(Unit, BannerPosition::BottomCenter);
    sdk->SetBannerBackgroundColor(Unit, {1, 1, 1, 0});
    scene.Advance(1.1f);
    EXPECT_EQ(Take(), std::vector<std::string>{"BannerLoaded"});
    ASSERT_TRUE(sdk->Banner());
    EXPECT_FALSE(sdk->Banner()->visible);
    EXPECT_EQ(sdk->Banner()->position, BannerPosition::BottomCenter);
    EXPECT_FLOAT_EQ(sdk->Banner()->background.a, 0.0f);

    // Hiding and showing again within one load must not pay a second time.
    sdk->ShowBanner(Unit);
    sdk->HideBanner(Unit);
    sdk->ShowBanner(Unit);
    scene.Advance(0.1f);
    EXPECT_TRUE(sdk->Banner()->visible);
    EXPECT_EQ(Take(), std::vector<std::string>{"BannerPaid"});
}

TEST(LocalAdSdkDisabledTest, WithoutKeyOrWhenDisabledNothingInitialises) {
    Engine::Scene scene;
    // The first SDK is enabled but gets no key; the second gets a key but is disabled by its
    // constructor argument. Both add to one counter, so a zero covers both.
    LocalAdSdk noKey(AdNetworkSettings{});
    LocalAdSdk disabled(AdNetworkSettings{}, false);
    int initialised = 0;
    noKey.OnSdkInitialized += [&] { ++initialised; };
    disabled.OnSdkInitialized += [&] { ++initialised; };
    disabled.SetSdkKey("key");
    noKey.InitializeSdk();
    disabled.InitializeSdk();
    scene.Advance(5.0f);
    EXPECT_EQ(initialised, 0);
    disabled.LoadInterstitial(Unit);
    scene.Advance(5.0f);
    EXPECT_FALSE(disabled.IsInterstitialReady(Unit));
}

}  // namespace
