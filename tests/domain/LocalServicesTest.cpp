/*
 * Runs AdManager and AnalyticsManager on the local services in simulated time, from a settings
 * file to shown adverts and logged impressions. A test writes settings into a temporary directory,
 * or leaves them out, calls Services::StartLocal, creates the managers and then advances the
 * scene, which moves loading, closing, cooldowns and retries along. Headless mode matters here
 * because adverts then close without input.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "domain/AdManager.h"
#include "domain/AnalyticsManager.h"
#include "engine/core/Application.h"
#include "engine/core/Invoker.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/framework/FrameworkSingleton.h"
#include "platform/LocalAdSdk.h"
#include "platform/Services.h"
#include "tests/support/TempDir.h"

using namespace Ondrel::Domain;
using namespace Ondrel::Platform;

namespace {

// The managers on the local stand-ins, headless, as the app runs them.
class LocalServicesTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Application::SetHeadless(true); }
    void TearDown() override {
        // The singletons before the services: they still hold on to them.
        Engine::FrameworkSingletonBase::ResetAll();
        Services::Reset();
    }
    // Starts from the example settings, so ONDREL_SOURCE_DIR must be set. Display failures are
    // switched off to leave fillRate as the one source of failed adverts, and dropping
    // remoteConfig keeps the built-in pacing of 20 and 50.
    void WriteSettings(double fillRate) {
        std::ifstream in(std::string(std::getenv("ONDREL_SOURCE_DIR")) + "/config/settings.example.json");
        nlohmann::json j = nlohmann::json::parse(in);
        j["ads"]["network"]["fillRate"] = fillRate;
        j["ads"]["network"]["displayFailureRate"] = 0.0;
        j.erase("remoteConfig");
        std::ofstream(dir / "settings.json") << j.dump(2);
    }
    std::vector<nlohmann::json> AnalyticsLines() {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    Engine::Scene scene;
    // Declared before `dir`, whose initialiser reads its path.
    TestSupport::TempDir temp{"services"};
    std::filesystem::path dir = temp.path();
};

TEST_F(LocalServicesTest, InterstitialShowsClosesItselfAndReportsItsImpression) {
    WriteSettings(1.0);
    Services::StartLocal({}, dir);  // the default location in the data directory
    ASSERT_TRUE(Services::Settings().adsEnabled);
    AdManager& m = AdManager::Instance();
    AnalyticsManager::Instance();
    auto& sdk = static_cast<LocalAdSdk&>(Services::Ads());
    m.SetRandomSource([] { return 1.0f; });

    scene.Advance(3.0f);  // initialised, then every format loaded
    ASSERT_TRUE(sdk.IsInterstitialReady(Services::Settings().interstitialUnitId));
    ASSERT_TRUE(m.IsRewardedAdReady());
    // With missAmount at 20, the first 20 calls are counted and the 21st puts the advert up, which
    // also starts the 50 s cooldown.
    for (int i = 0; i < 21; ++i) m.ShowInterstitial();
    ASSERT_TRUE(sdk.CurrentAdvert());
    EXPECT_EQ(m.interstitialTimeCooldown(), 50);

    scene.Advance(6.0f);  // the close delay passes and the headless advert closes itself
    EXPECT_FALSE(sdk.CurrentAdvert());
    // Together with the 6 s above, 56 s have passed since the advert was shown, more than the
    // cooldown of 50.
    scene.Advance(50.0f);
    EXPECT_EQ(m.interstitialTimeCooldown(), 0);

    bool earned = false;
    ASSERT_TRUE(m.ShowRewarded([&](bool r) { earned = r; }));
    scene.Advance(16.0f);
    EXPECT_TRUE(earned);

    m.ShowBanner();
    scene.Advance(0.1f);
    ASSERT_TRUE(sdk.Banner());
    EXPECT_TRUE(sdk.Banner()->visible);

    const auto lines = AnalyticsLines();
    std::vector<std::string> formats;
    for (const auto& l : lines) {
        EXPECT_EQ(l["name"], "ad_impression");
        formats.push_back(l["parameters"]["ad_format"]);
    }
    // Comparing the whole list also shows that each format reported one impression, in the order
    // shown.
    EXPECT_EQ(formats, (std::vector<std::string>{"INTER", "REWARDED", "BANNER"}));
}

TEST_F(LocalServicesTest, NoFillIsRetriedEveryFortySeconds) {
    WriteSettings(0.0);
    Services::StartLocal(dir / "settings.json", dir);
    AdManager& m = AdManager::Instance();
    std::vector<double> failures;
    Services::Ads().OnRewardedLoadFailed +=
        [&](const std::string&, const AdError&) { failures.push_back(Engine::Time::time()); };
    // The failures fall near 2, 43.5 and 85 s; a fourth would come near 126.5 s, after the run has
    // ended. Frames of 0.25 s shift an event by up to a frame, hence the tolerance of 0.3.
    scene.Advance(100.0f, 0.25f);
    // Initialised at 0.5 s, each answer 1.5 s after its request, each retry 40 s after a failure.
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_NEAR(failures[0], 2.0, 0.3);
    EXPECT_NEAR(failures[1] - failures[0], 41.5, 0.3);
    EXPECT_NEAR(failures[2] - failures[1], 41.5, 0.3);
    EXPECT_FALSE(m.IsRewardedAdReady());
    // These starting values are the opposite of what is expected, so a callback that is not made
    // cannot pass. No frame runs in between: the refusal is reported during the call.
    bool called = false, result = true;
    EXPECT_FALSE(m.ShowRewarded([&](bool r) {
        called = true;
        result = r;
    }));
    EXPECT_TRUE(called);
    EXPECT_FALSE(result);
}

TEST_F(LocalServicesTest, MissingSettingsRunWithAdsDisabled) {
    Services::StartLocal(dir / "absent.json", dir);
    EXPECT_FALSE(Services::Settings().adsEnabled);
    AdManager& m = AdManager::Instance();
    scene.Advance(5.0f);
    m.ShowInterstitial();
    m.ShowBanner();
    bool result = true;
    EXPECT_FALSE(m.ShowRewarded([&](bool r) { result = r; }));
    EXPECT_FALSE(result);
}

}  // namespace
