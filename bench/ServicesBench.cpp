/*
 * Times small service jobs: appending an analytics event to a file, an interstitial opportunity,
 * and parsing two JSON texts. The analytics and parsing benches work on locals, apart from the
 * event file in its temporary directory. The interstitial bench goes through process-wide
 * singletons, so it installs fake services before it asks for the managers and takes both down
 * again at its end.
 */
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "domain/AdManager.h"
#include "domain/AnalyticsManager.h"
#include "domain/InterstitialConfig.h"
#include "engine/core/Invoker.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/framework/FrameworkSingleton.h"
#include "platform/LocalAnalyticsService.h"
#include "platform/ServiceSettings.h"
#include "platform/Services.h"
#include "tests/support/TempDir.h"
#include "tests/support/platform/FakeAdSdk.h"
#include "tests/support/platform/FakeRemoteConfigService.h"

using namespace Ondrel;

// One analytics event appended to the JSON-lines file (runs on the main thread at every level
// start, level end and paid impression).
static void BM_AnalyticsAppendEvent(benchmark::State& state) {
    // Declared before the service and so destroyed after it: the directory outlasts the service
    // that writes into it.
    const TestSupport::TempDir dir("bench-analytics");
    Platform::LocalAnalyticsService service(dir / Platform::LocalAnalyticsService::FileName);
    for (auto _ : state)
        service.LogEvent("ad_impression", {{"ad_platform", "appLovin"},
                                           {"ad_source", "Local Test Network"},
                                           {"ad_format", "INTER"},
                                           {"ad_unit_name", "8dbc74254770f589"},
                                           {"value", 0.002},
                                           {"currency", "USD"}});
}
BENCHMARK(BM_AnalyticsAppendEvent);

// An interstitial opportunity that is skipped by the draw (the common case between attempts).
static void BM_InterstitialOpportunity(benchmark::State& state) {
    Engine::Log::SetConsole(false);  // every 21st opportunity writes its cooldown line
    Engine::Scene scene;
    Platform::Services::Reset();
    auto ads = std::make_unique<Platform::FakeAdSdk>();
    ads->interstitialReady = true;
    // SetAds takes ownership of the fake, so this pointer is good only until the services are
    // reset below.
    Platform::FakeAdSdk* raw = ads.get();
    Platform::Services::SetAds(std::move(ads));
    Platform::Services::SetRemoteConfig(std::make_unique<Platform::FakeRemoteConfigService>());
    Domain::AdManager& m = Domain::AdManager::Instance();
    Domain::AnalyticsManager::Instance();
    // A constant draw gives every run the same course of hits and misses.
    m.SetRandomSource([] { return 0.5f; });
    for (auto _ : state) {
        m.ShowInterstitial();
        // The fake's record of calls is emptied whenever the count is at zero, so it does not keep
        // growing through a long run.
        if (m.interstitialCount() == 0) raw->calls.clear();
        if (m.interstitialTimeCooldown() > 0) {
            state.PauseTiming();
            Domain::AdManager::Reset();
            Domain::AdManager::Instance().SetRandomSource([] { return 0.5f; });
            state.ResumeTiming();
        }
    }
    // The singletons are reset while the services are still installed, and the console comes back
    // on for the benches that follow.
    Engine::FrameworkSingletonBase::ResetAll();
    Platform::Services::Reset();
    Engine::Invoker::Clear();
    Engine::Log::SetConsole(true);
}
BENCHMARK(BM_InterstitialOpportunity);

// Reading the settings file's contents at start-up.
static void BM_ParseServiceSettings(benchmark::State& state) {
    // The literal is broken between the key's quotes to splice in an 86-character key; the text is
    // built once, outside the timed loop.
    const std::string text = R"({"ads": {"sdkKey": ")" + std::string(86, 'a') +
                             R"(", "bannerUnitId": "f16947ccf25ec84d", "interstitialUnitId": "8dbc74254770f589",
        "rewardedUnitId": "04dba41ecccc3fc1", "network": {"fillRate": 0.9, "loadLatencySeconds": 1.5}},
        "remoteConfig": {"url": "http://127.0.0.1:1/config.json", "timeoutSeconds": 10}})";
    for (auto _ : state) benchmark::DoNotOptimize(Platform::ServiceSettings::Parse(text, "settings.json"));
}
BENCHMARK(BM_ParseServiceSettings);

// Parsing one remote pacing record.
static void BM_ParseInterstitialConfig(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Domain::InterstitialConfig::FromJson(R"({"missAmount":3,"interstitialCoolTime":90})"));
}
BENCHMARK(BM_ParseInterstitialConfig);
