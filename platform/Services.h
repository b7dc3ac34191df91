#pragma once
#include <filesystem>
#include <memory>

#include "platform/IAdSdk.h"
#include "platform/IAnalyticsService.h"
#include "platform/IRemoteConfigService.h"
#include "platform/IStoreReview.h"
#include "platform/ServiceSettings.h"

namespace Ondrel::Platform {

// Where the game finds its outside services. The app calls UseLocal once at start-up; tests
// install fakes with the setters. A service asked for before either is a local stand-in built
// from empty settings: ads disabled, no remote-config URL, analytics kept nowhere.
// Main thread only.
class Services {
public:
    static IAdSdk& Ads();
    static IAnalyticsService& Analytics();
    static IRemoteConfigService& RemoteConfig();
    static IStoreReview& StoreReview();
    static const ServiceSettings& Settings();

    // Local stand-ins from these settings; analytics go to `analytics.jsonl` in the data directory.
    static void UseLocal(const ServiceSettings& settings, const std::filesystem::path& dataDirectory);
    // The app's start-up: reads the settings file (`--settings`; empty: `settings.json` in the data
    // directory) and uses the local stand-ins. A missing or bad file is logged and leaves ads off.
    static void StartLocal(const std::filesystem::path& settingsFile, const std::filesystem::path& dataDirectory);

    static void SetSettings(ServiceSettings settings);
    static void SetAds(std::unique_ptr<IAdSdk> ads);
    static void SetAnalytics(std::unique_ptr<IAnalyticsService> analytics);
    static void SetRemoteConfig(std::unique_ptr<IRemoteConfigService> remoteConfig);
    static void SetStoreReview(std::unique_ptr<IStoreReview> storeReview);

    // Drops every service and the settings (tests, shutdown).
    static void Reset();
};

}  // namespace Ondrel::Platform
