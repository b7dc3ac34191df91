/*
 * Keeps one process-wide set of the game's outside services and hands out references to them. A
 * getter builds a missing service on first use from the settings held at that moment, while
 * UseLocal replaces the whole set at once and the setters swap a single slot. The registry owns
 * the services, so a reference from a getter ends when its slot is replaced or reset.
 */
#include "platform/Services.h"

#include "platform/LocalAdSdk.h"
#include "platform/LocalAnalyticsService.h"
#include "platform/LocalRemoteConfigService.h"
#include "platform/LocalStoreReview.h"

namespace Ondrel::Platform {

namespace {

// Drops every event: used when no data directory was given.
class NoAnalytics final : public IAnalyticsService {
public:
    void LogEvent(const std::string&, const std::vector<AnalyticsParameter>&) override {}
};

// A null pointer means the service has not been built yet, or was dropped; its getter then fills
// the slot.
struct Registry {
    ServiceSettings settings;
    std::unique_ptr<IAdSdk> ads;
    std::unique_ptr<IAnalyticsService> analytics;
    std::unique_ptr<IRemoteConfigService> remoteConfig;
    std::unique_ptr<IStoreReview> storeReview;
};

Registry& R() {
    static Registry r;
    return r;
}

}  // namespace

IAdSdk& Services::Ads() {
    auto& r = R();
    // The settings are read only here, at creation, so a later SetSettings leaves an existing SDK
    // as it was.
    if (!r.ads) r.ads = std::make_unique<LocalAdSdk>(r.settings.network, r.settings.adsEnabled);
    return *r.ads;
}

IAnalyticsService& Services::Analytics() {
    auto& r = R();
    if (!r.analytics) r.analytics = std::make_unique<NoAnalytics>();
    return *r.analytics;
}

IRemoteConfigService& Services::RemoteConfig() {
    auto& r = R();
    if (!r.remoteConfig)
        r.remoteConfig = std::make_unique<LocalRemoteConfigService>(r.settings.remoteConfigUrl,
                                                                    r.settings.remoteConfigTimeoutSeconds);
    return *r.remoteConfig;
}

IStoreReview& Services::StoreReview() {
    auto& r = R();
    if (!r.storeReview) r.storeReview = std::make_unique<LocalStoreReview>();
    return *r.storeReview;
}

const ServiceSettings& Services::Settings() { return R().settings; }

void Services::UseLocal(const ServiceSettings& settings, const std::filesystem::path& dataDirectory) {
    // Clears the old services and settings first, so the caller's settings must be a different
    // object from the one Settings() returns.
    Reset();
    auto& r = R();
    r.settings = settings;
    r.ads = std::make_unique<LocalAdSdk>(settings.network, settings.adsEnabled);
    r.analytics = std::make_unique<LocalAnalyticsService>(dataDirectory / LocalAnalyticsService::FileName);
    r.remoteConfig =
        std::make_unique<LocalRemoteConfigService>(settings.remoteConfigUrl, settings.remoteConfigTimeoutSeconds);
    r.storeReview = std::make_unique<LocalStoreReview>();
}

void Services::StartLocal(const std::filesystem::path& settingsFile, const std::filesystem::path& dataDirectory) {
    const auto file = settingsFile.empty() ? ServiceSettings::DefaultPath(dataDirectory) : settingsFile;
    UseLocal(ServiceSettings::Load(file), dataDirectory);
}

void Services::SetSettings(ServiceSettings settings) { R().settings = std::move(settings); }
void Services::SetAds(std::unique_ptr<IAdSdk> ads) { R().ads = std::move(ads); }
void Services::SetAnalytics(std::unique_ptr<IAnalyticsService> analytics) { R().analytics = std::move(analytics); }
void Services::SetRemoteConfig(std::unique_ptr<IRemoteConfigService> remoteConfig) {
    R().remoteConfig = std::move(remoteConfig);
}
void Services::SetStoreReview(std::unique_ptr<IStoreReview> storeReview) { R().storeReview = std::move(storeReview); }

void Services::Reset() {
    auto& r = R();
    r.ads.reset();
    r.analytics.reset();
    r.remoteConfig.reset();
    r.storeReview.reset();
    // Assigned in place, so a reference from Settings() stays valid and now shows the defaults.
    r.settings = ServiceSettings{};
}

}  // namespace Ondrel::Platform
