/*
 * Checks how AnalyticsManager gets its interstitial and advertisement records from remote config,
 * and how it passes events on. Creating the manager hands the built-in defaults to the remote
 * service; when those are set it fetches, and a successful fetch is parsed into the records. The
 * first fixture ends these stages by hand through a fake's FinishSetDefaults and FinishFetch. The
 * second installs the real local service, so there the stages advance with scene ticks.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "domain/AdManager.h"
#include "domain/AnalyticsManager.h"
#include "engine/core/Log.h"
#include "platform/LocalRemoteConfigService.h"
#include "tests/domain/ServicesFixture.h"
#include "tests/platform/TinyHttpServer.h"

using namespace Ondrel::Domain;
using namespace Ondrel::Platform;

namespace {

class AnalyticsManagerTest : public ServicesFixture {
protected:
    static void ExpectBuiltIn(const AnalyticsManager& m) {
        EXPECT_EQ(m.InterstitialRemoteConfig(), (InterstitialConfig{20, 50}));
        EXPECT_EQ(m.AdvertisementConfig(), (AdvertisementConfig{"interstitial", 1.0f, 1.0f}));
    }
};

TEST_F(AnalyticsManagerTest, InstallsBuiltInDefaultsThenFetchesOnlyAfterThem) {
    // The capture has to exist before Instance(), because the start message is logged while the
    // manager is being created.
    Engine::LogCapture log;
    AnalyticsManager& m = AnalyticsManager::Instance();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "AnalyticsManager started"));
    EXPECT_EQ(remote->defaults.at("interstitial"), R"({"missAmount":20,"interstitialCoolTime":50})");
    EXPECT_EQ(remote->defaults.at("advertisement"),
              R"({"Category":"interstitial","gailv_android":1.0,"gailv_ios":1.0})");
    EXPECT_EQ(remote->fetchCalls, 0);
    ExpectBuiltIn(m);

    remote->remote = {{"interstitial", R"({"missAmount":3,"interstitialCoolTime":90})"}};
    remote->FinishSetDefaults();
    EXPECT_EQ(remote->fetchCalls, 1);
    ExpectBuiltIn(m);  // until the fetch is done
    remote->FinishFetch();
    EXPECT_EQ(m.InterstitialRemoteConfig(), (InterstitialConfig{3, 90}));
    // A key without a remote value reads back its default.
    EXPECT_EQ(m.AdvertisementConfig(), (AdvertisementConfig{"interstitial", 1.0f, 1.0f}));
}

TEST_F(AnalyticsManagerTest, FailuresKeepTheBuiltInRecords) {
    {
        Engine::LogCapture log;
        AnalyticsManager& m = AnalyticsManager::Instance();
        // These values must not show up: if the failed result were ignored, the record would read
        // {1, 1} instead of {20, 50}.
        remote->remote = {{"interstitial", R"({"missAmount":1,"interstitialCoolTime":1})"}};
        remote->FinishSetDefaults();
        remote->FinishFetch({false, false, "no network"});
        ExpectBuiltIn(m);
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "fetch and activate failed: no network"));
    }
    // Drops the first manager so that the next Instance() builds a new one and sets the defaults
    // again. The fakes stay in Services, so fetchCalls carries over.
    Engine::FrameworkSingletonBase::ResetAll();
    {
        Engine::LogCapture log;
        AnalyticsManager& m = AnalyticsManager::Instance();
        remote->FinishSetDefaults({false, false, "store locked"});
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "store locked"));
        EXPECT_EQ(remote->fetchCalls, 1);  // only the first manager's fetch
        ExpectBuiltIn(m);
    }
}

TEST_F(AnalyticsManagerTest, RemoteValuesParseWithMissingMembersAsZeroAndAFailureStopsTheRest) {
    // A null text leaves the key without a remote value, so its default is read back; "{}" instead
    // zeroes the record.
    struct Case {
        const char* what;
        const char* interstitial;
        const char* advertisement;
        InterstitialConfig expectInterstitial;
        AdvertisementConfig expectAdvertisement;
    };
    // The interstitial is parsed before the advertisement, and a bad value ends the work there. So
    // "oops" also keeps out a valid gailv_android of 0.3, while {7, 8} stays although the
    // advertisement after it is an array. A member absent from a valid object becomes zero or
    // empty, not its built-in value: a lone missAmount of 4 gives {4, 0}, not {4, 50}.
    const Case cases[] = {
        {"only gailv_android", nullptr, R"({"gailv_android":0.3})", {20, 50}, {"", 0.3f, 0.0f}},
        {"empty objects", "{}", "{}", {0, 0}, {"", 0.0f, 0.0f}},
        {"unknown members are ignored",
         R"({"missAmount":4,"x":1})",
         R"({"Category":"c","gailv_ios":0.5,"y":[]})",
         {4, 0},
         {"c", 0.0f, 0.5f}},
        {"interstitial not JSON: neither record changes",
         "oops",
         R"({"gailv_android":0.3})",
         {20, 50},
         {"interstitial", 1.0f, 1.0f}},
        {"interstitial of the wrong type",
         R"({"missAmount":"3"})",
         R"({"gailv_android":0.3})",
         {20, 50},
         {"interstitial", 1.0f, 1.0f}},
        {"interstitial not whole", R"({"missAmount":2.5})", nullptr, {20, 50}, {"interstitial", 1.0f, 1.0f}},
        // Once read back as -1, and as inf (written back as null).
        {"missAmount past 64 bits",
         R"({"missAmount":18446744073709551615})",
         nullptr,
         {20, 50},
         {"interstitial", 1.0f, 1.0f}},
        {"gailv_android past float range",
         nullptr,
         R"({"gailv_android":1e300})",
         {20, 50},
         {"interstitial", 1.0f, 1.0f}},
        {"advertisement bad after a good interstitial",
         R"({"missAmount":7,"interstitialCoolTime":8})",
         "[0.3]",
         {7, 8},
         {"interstitial", 1.0f, 1.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // FinishRemoteConfig calls Instance(), which must create a manager for this case: one left
        // from the previous case would keep its records.
        Engine::FrameworkSingletonBase::ResetAll();
        std::map<std::string, std::string> values;
        if (c.interstitial) values["interstitial"] = c.interstitial;
        if (c.advertisement) values["advertisement"] = c.advertisement;
        FinishRemoteConfig(values);
        const AnalyticsManager& m = AnalyticsManager::Instance();
        EXPECT_EQ(m.InterstitialRemoteConfig(), c.expectInterstitial);
        EXPECT_EQ(m.AdvertisementConfig(), c.expectAdvertisement);
    }
}

TEST_F(AnalyticsManagerTest, EventsGoToTheAnalyticsServiceAsTheyAre) {
    AnalyticsManager& m = AnalyticsManager::Instance();
    m.SendEvent("level_start", "level", "4");
    m.SendEvent("custom");
    ASSERT_EQ(analytics->events.size(), 2u);
    EXPECT_EQ(analytics->events[0].name, "level_start");
    EXPECT_EQ(analytics->events[0].parameters, (std::vector<AnalyticsParameter>{{"level", "4"}}));
    EXPECT_TRUE(analytics->events[1].parameters.empty());
}

// The real local service against a server on this machine: the paced values change once the
// continuations have run on the main thread, and an opportunity before that uses the built-ins.
class AnalyticsOverHttpTest : public ServicesFixture {
protected:
    // Call this before AnalyticsManager::Instance(), which turns to the service installed at that
    // time. Services owns the new service, `http` just points at it, and the fixture's `remote` no
    // longer names the one in use.
    LocalRemoteConfigService& UseRemote(const std::string& url, double timeoutSeconds) {
        auto service = std::make_unique<LocalRemoteConfigService>(url, timeoutSeconds);
        http = service.get();
        Services::SetRemoteConfig(std::move(service));
        return *http;
    }
    // Frames, each after the fetches started so far have ended, until `done` holds.
    bool TickUntil(const std::function<bool()>& done) {
        // Waiting first and ticking afterwards lets a frame run the continuations of a finished
        // fetch. The limit of 10 frames makes a condition that stays false end in a failed check
        // rather than an endless loop.
        for (int i = 0; i < 10 && !done(); ++i) {
            http->WaitForFetches();
            scene.Tick(1.0f / 60.0f);
        }
        return done();
    }
    LocalRemoteConfigService* http = nullptr;
};

TEST_F(AnalyticsOverHttpTest, RemoteValuesFromAServerReplaceTheBuiltInOnes) {
    TinyHttpServer server(R"({"interstitial": "{\"missAmount\":3,\"interstitialCoolTime\":90}",
                              "advertisement": {"gailv_android": 0.3}})");
    UseRemote(server.Url(), 2.0);
    AnalyticsManager& m = AnalyticsManager::Instance();

    // An opportunity before the fetch has finished still paces with 20 and 50.
    AdManager& ads = AdManager::Instance();
    // `this->ads` is the fixture's fake SDK; the local `ads`, which hides it, is the AdManager.
    this->ads->OnSdkInitialized.Invoke();
    this->ads->interstitialReady = true;
    ads.SetRandomSource([] { return 0.0f; });
    // Twenty opportunities fit within the built-in missAmount of 20, so they are still being
    // counted.
    for (int i = 0; i < 20; ++i) ads.ShowInterstitial();
    EXPECT_EQ(ads.interstitialCount(), 20);

    ASSERT_TRUE(TickUntil([&] { return m.InterstitialRemoteConfig().missAmount != 20; }));
    EXPECT_EQ(m.InterstitialRemoteConfig(), (InterstitialConfig{3, 90}));
    EXPECT_EQ(m.AdvertisementConfig(), (AdvertisementConfig{"", 0.3f, 0.0f}));
    EXPECT_GE(server.requests(), 1);
}

TEST_F(AnalyticsOverHttpTest, UnreachableOrMissingUrlKeepsTheBuiltInValues) {
    for (std::string url : {std::string(), TinyHttpServer("{}", 500).Url()}) {
        SCOPED_TRACE(url);
        // The manager goes before UseRemote replaces the service it holds on to.
        Engine::FrameworkSingletonBase::ResetAll();
        Engine::LogCapture log;
        UseRemote(url, 1.0);
        AnalyticsManager& m = AnalyticsManager::Instance();
        // The records stay the same on failure, so the log line is the sign that the fetch has
        // ended.
        ASSERT_TRUE(TickUntil([&] { return log.Contains("fetch and activate failed"); }));
        EXPECT_EQ(m.InterstitialRemoteConfig(), (InterstitialConfig{20, 50}));
        EXPECT_FLOAT_EQ(m.AdvertisementConfig().gailv_android, 1.0f);
    }
}

}  // namespace
