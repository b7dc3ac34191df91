/*
 * Supplies the ad pacing records and forwards events to the analytics service. The built-in
 * records are assigned first, so both getters give usable values once the service is created. The
 * remote steps follow as a chain of callbacks: set the defaults, fetch and activate, then read the
 * values back. A failure in one step ends the chain and keeps the records not yet replaced.
 */
#include "domain/AnalyticsManager.h"

#include <map>

#include "engine/core/Log.h"
#include "platform/Services.h"

namespace Ondrel::Domain {

using Engine::Log;
using Platform::RemoteResult;
using Platform::Services;

AnalyticsManager::~AnalyticsManager() { *_alive = false; }

void AnalyticsManager::OnCreate() {
    std::map<std::string, std::string> defaults;
    _interstitialRemoteConfig = BuiltInInterstitial();
    defaults[InterstitialKey] = _interstitialRemoteConfig.ToJson();
    _advertisementConfig = BuiltInAdvertisement();
    defaults[AdvertisementKey] = _advertisementConfig.ToJson();

    // The callback holds only a weak reference to the flag. Once the manager is gone, lock() fails
    // or the flag reads false, and the captured this is not touched.
    std::weak_ptr<bool> alive = _alive;
    Services::RemoteConfig().SetDefaults(std::move(defaults), [this, alive](const RemoteResult& r) {
        if (auto a = alive.lock(); a && *a) OnDefaultsSet(r);
    });
    Log::Info("AnalyticsManager started: built-in pacing values are in force until remote values arrive");
}

void AnalyticsManager::OnDefaultsSet(const RemoteResult& result) {
    if (!result.ok) {
        Log::Error("Remote config: setting the defaults failed: {}", result.error);
        return;
    }
    std::weak_ptr<bool> alive = _alive;
    // Started only after the defaults are set, so that reading back has a default to fall on for a
    // key without a remote value.
    Services::RemoteConfig().FetchAndActivate([this, alive](const RemoteResult& r) {
        if (auto a = alive.lock(); a && *a) OnFetched(r);
    });
}

void AnalyticsManager::OnFetched(const RemoteResult& result) {
    if (!result.ok) {
        Log::Info("Remote config: fetch and activate failed: {}", result.error);
        return;
    }
    // Read back whatever is in force (remote or default); a record that does not parse keeps its
    // value, and so does every record after it.
    try {
        auto& rc = Services::RemoteConfig();
        _interstitialRemoteConfig = InterstitialConfig::FromJson(rc.GetValue(InterstitialKey).StringValue());
        // The Domain:: prefix is needed because the getter AdvertisementConfig() hides the type
        // name. If this record fails to parse, the interstitial record assigned just before stays
        // in force.
        _advertisementConfig = Domain::AdvertisementConfig::FromJson(rc.GetValue(AdvertisementKey).StringValue());
    } catch (const std::exception& e) {
        Log::Error("Remote config: a remote value was not applied: {}", e.what());
    }
}

void AnalyticsManager::SendEvent(const std::string& eventName) { Services::Analytics().LogEvent(eventName); }

void AnalyticsManager::SendEvent(const std::string& eventName, const std::string& parameterName,
                                 const std::string& parameterValue) {
    Services::Analytics().LogEvent(eventName, {{parameterName, parameterValue}});
}

}  // namespace Ondrel::Domain
