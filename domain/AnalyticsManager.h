#pragma once
#include <memory>
#include <string>

#include "domain/AdvertisementConfig.h"
#include "domain/InterstitialConfig.h"
#include "engine/framework/FrameworkSingleton.h"
#include "platform/RemoteResult.h"

namespace Ondrel::Domain {

// The game's gateway to analytics and remote configuration. It installs the built-in pacing
// records as remote-config defaults, then fetches and activates the remote values; until that
// succeeds, and whenever it fails, the built-in records stay in force.
class AnalyticsManager final : public Engine::FrameworkSingleton<AnalyticsManager> {
public:
    static constexpr const char* InterstitialKey = "interstitial";
    static constexpr const char* AdvertisementKey = "advertisement";

    ~AnalyticsManager() override;

    Domain::InterstitialConfig InterstitialRemoteConfig() const { return _interstitialRemoteConfig; }
    Domain::AdvertisementConfig AdvertisementConfig() const { return _advertisementConfig; }

    void SendEvent(const std::string& eventName);
    void SendEvent(const std::string& eventName, const std::string& parameterName, const std::string& parameterValue);

    static Domain::InterstitialConfig BuiltInInterstitial() { return {20, 50}; }
    static Domain::AdvertisementConfig BuiltInAdvertisement() { return {"interstitial", 1.0f, 1.0f}; }

private:
    friend class Engine::FrameworkSingleton<AnalyticsManager>;
    AnalyticsManager() = default;
    void OnCreate() override;
    void OnDefaultsSet(const Platform::RemoteResult& result);
    void OnFetched(const Platform::RemoteResult& result);

    Domain::InterstitialConfig _interstitialRemoteConfig;
    Domain::AdvertisementConfig _advertisementConfig;
    // Continuations may come back after the manager is gone (tests reset it).
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Ondrel::Domain
