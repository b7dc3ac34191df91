/*
 * Loads, shows and reloads three ad formats, driven by events from the ad SDK. Creation subscribes
 * to the SDK's start event, which leads to LoadAll; that binds the handlers and gets the first ads
 * loading. A failed load is tried again after a delay through a name registered with Invoker,
 * while a full-screen ad that closed or could not be displayed leads straight to the next load.
 * ShowInterstitial sets the cooldown at the request, but it starts to run out only once the ad has
 * closed or failed. A rewarded result is collected in a flag and handed over at the close.
 */
#include "domain/AdManager.h"

#include <utility>

#include "domain/AnalyticsManager.h"
#include "engine/async/Async.h"
#include "engine/core/Invoker.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "platform/AnalyticsNames.h"
#include "platform/IAdSdk.h"
#include "platform/Services.h"

namespace Ondrel::Domain {

using Engine::Invoker;
using Engine::Log;
using Platform::AdError;
using Platform::AdInfo;
using Platform::AdReward;
using Platform::AnalyticsNames;
using Platform::Services;

AdManager::~AdManager() {
    // The cooldown coroutine and the registered retries both use this object, so they are ended
    // before its members go.
    _lifetime.Cancel();
    Invoker::Unregister(this);
    // The SDK's listeners go with _sdkListeners.
}

void AdManager::OnCreate() {
    const auto& settings = Services::Settings();
    _bannerUnitId = settings.bannerUnitId;
    _interstitialUnitId = settings.interstitialUnitId;
    _rewardedUnitId = settings.rewardedUnitId;
    _sdk = &Services::Ads();
    // The names must match the ones the load-failure handlers pass to Invoker::Invoke.
    Invoker::Register(this, "LoadBanner", [this] { LoadBanner(); });
    Invoker::Register(this, "LoadInterstitial", [this] { LoadInterstitial(); });
    Invoker::Register(this, "LoadRewardedAd", [this] { LoadRewardedAd(); });

    // Subscribed before InitializeSdk, so a start event raised during that call is not missed. The
    // unit ids, _sdk and the retry names are already set by then, as LoadAll and the handlers
    // depend on them.
    _sdkListeners.push_back(_sdk->OnSdkInitialized.Subscribe([this] { LoadAll(); }));
    _sdk->SetSdkKey(settings.sdkKey);
    _sdk->InitializeSdk();
}

void AdManager::LoadAll() {
    InitializeBannerAds();
    InitializeInterstitialAds();
    InitializeRewardedAds();
}

// Binds a handler method to an SDK event, owned by this manager.
#define ONDREL_BIND(event, method) \
    _sdkListeners.push_back(_sdk->event.Subscribe([this](const auto&... args) { method(args...); }))

void AdManager::InitializeBannerAds() {
    _sdk->CreateBanner(_bannerUnitId, Platform::BannerPosition::BottomCenter);
    _sdk->SetBannerBackgroundColor(_bannerUnitId, {1, 1, 1, 0});
    ONDREL_BIND(OnBannerLoaded, OnBannerAdLoadedEvent);
    ONDREL_BIND(OnBannerLoadFailed, OnBannerAdLoadFailedEvent);
    ONDREL_BIND(OnBannerClicked, OnBannerAdClickedEvent);
    ONDREL_BIND(OnBannerRevenuePaid, OnBannerAdRevenuePaidEvent);
    ONDREL_BIND(OnBannerExpanded, OnBannerAdExpandedEvent);
    ONDREL_BIND(OnBannerCollapsed, OnBannerAdCollapsedEvent);
    // The SDK loads a banner as it creates it; it becomes visible only through ShowBanner().
}

void AdManager::InitializeInterstitialAds() {
    // The handlers are bound before the first load is requested, so that its failure also gets a
    // retry.
    ONDREL_BIND(OnInterstitialLoaded, OnInterstitialLoadedEvent);
    ONDREL_BIND(OnInterstitialLoadFailed, OnInterstitialLoadFailedEvent);
    ONDREL_BIND(OnInterstitialDisplayed, OnInterstitialDisplayedEvent);
    ONDREL_BIND(OnInterstitialClicked, OnInterstitialClickedEvent);
    ONDREL_BIND(OnInterstitialHidden, OnInterstitialHiddenEvent);
    ONDREL_BIND(OnInterstitialDisplayFailed, OnInterstitialAdFailedToDisplayEvent);
    ONDREL_BIND(OnInterstitialRevenuePaid, OnInterstitialAdRevenuePaidEvent);
    LoadInterstitial();
}

void AdManager::InitializeRewardedAds() {
    ONDREL_BIND(OnRewardedLoaded, OnRewardedAdLoadedEvent);
    ONDREL_BIND(OnRewardedLoadFailed, OnRewardedAdLoadFailedEvent);
    ONDREL_BIND(OnRewardedDisplayed, OnRewardedAdDisplayedEvent);
    ONDREL_BIND(OnRewardedClicked, OnRewardedAdClickedEvent);
    ONDREL_BIND(OnRewardedRevenuePaid, OnRewardedAdRevenuePaidEvent);
    ONDREL_BIND(OnRewardedHidden, OnRewardedAdHiddenEvent);
    ONDREL_BIND(OnRewardedDisplayFailed, OnRewardedAdFailedToDisplayEvent);
    ONDREL_BIND(OnRewardedReceivedReward, OnRewardedAdReceivedRewardEvent);
    LoadRewardedAd();
}

#undef ONDREL_BIND

void AdManager::LoadBanner() { _sdk->LoadBanner(_bannerUnitId); }
void AdManager::LoadInterstitial() { _sdk->LoadInterstitial(_interstitialUnitId); }
void AdManager::LoadRewardedAd() { _sdk->LoadRewardedAd(_rewardedUnitId); }

void AdManager::ShowBanner() { _sdk->ShowBanner(_bannerUnitId); }
void AdManager::HideBanner() { _sdk->HideBanner(_bannerUnitId); }
bool AdManager::IsRewardedAdReady() const { return _sdk->IsRewardedAdReady(_rewardedUnitId); }

// Opportunities that find no loaded ad or a cooldown in force return before the draw, so they do
// not count as skips.
void AdManager::ShowInterstitial() {
    if (!_sdk->IsInterstitialReady(_interstitialUnitId)) return;
    if (_interstitialTimeCooldown > 0) return;
    const float r = _random ? _random() : Engine::Random::Value();
    auto& analytics = AnalyticsManager::Instance();
    const InterstitialConfig pacing = analytics.InterstitialRemoteConfig();
    // Skips while the draw is at or below the threshold and fewer than missAmount skips were made
    // in a row. With the built-in 1.0 and 20, every draw in [0, 1] is within the threshold, so 20
    // opportunities are skipped and the 21st shows. With a threshold of 0.3, a draw of 0.7 shows
    // at once. A missAmount of 0 turns skipping off.
    if (r <= analytics.AdvertisementConfig().gailv_android && _interstitialCount < pacing.missAmount) {
        _interstitialCount += 1;
        return;
    }
    _interstitialCount = 0;
    // A positive value blocks further requests from here on, through the display and the wait that
    // StartCooldown begins after it.
    _interstitialTimeCooldown = pacing.interstitialCoolTime;
    Log::Info("冷却时间 {0}", _interstitialTimeCooldown);
    // Set before the SDK call, so that a close or failure raised inside it can clear the flag; set
    // afterwards, it would stay true with no ad open.
    _showingInterstitial = true;
    _sdk->ShowInterstitial(_interstitialUnitId);
}

// Waits the whole time in one go and then clears the value: 50 s becomes a delay of 50,000 ms, and
// interstitialTimeCooldown() reports 50 until it ends.
Engine::Task<> AdManager::CoolDownInterstitial() {
    // Cancelled when the manager is destroyed: the wait then ends without touching it.
    co_await Engine::Async::DelayMs(_interstitialTimeCooldown * 1000, _lifetime.Token());
    _interstitialTimeCooldown = 0;
}

bool AdManager::ShowRewarded(std::function<void(bool)> onComplete) {
    if (_sdk->IsRewardedAdReady(_rewardedUnitId)) {
        // The callback and the cleared flag must be in place before the SDK call, since the result
        // events use both. A reward left over from the last showing would otherwise count for this
        // one.
        _onRewardedComplete = std::move(onComplete);
        _receivedReward = false;
        _showingRewarded = true;
        _sdk->ShowRewardedAd(_rewardedUnitId);
        return true;
    }
    // Runs before the function returns, so the caller's callback is already done when it sees
    // false.
    if (onComplete) onComplete(false);
    return false;
}

// Shared by the revenue handlers of all three formats. The revenue is passed on as the SDK gives
// it, without conversion.
void AdManager::SendAdRevenueEvent(const AdInfo& adInfo) {
    Services::Analytics().LogEvent(AnalyticsNames::AdImpression,
                                   {
                                       {AnalyticsNames::AdPlatform, "appLovin"},
                                       {AnalyticsNames::AdSource, adInfo.networkName},
                                       {AnalyticsNames::AdFormat, adInfo.adFormat},
                                       {AnalyticsNames::AdUnitName, adInfo.adUnitIdentifier},
                                       {AnalyticsNames::Value, adInfo.revenue},
                                       {AnalyticsNames::Currency, "USD"},
                                   });
}

// Banner.
void AdManager::OnBannerAdLoadedEvent(const std::string&, const AdInfo&) {}
// Each failure schedules another try LoadRetrySeconds later, so the retries go on until a load
// succeeds.
void AdManager::OnBannerAdLoadFailedEvent(const std::string&, const AdError&) {
    Invoker::Invoke(this, "LoadBanner", LoadRetrySeconds);
}
void AdManager::OnBannerAdClickedEvent(const std::string&, const AdInfo&) {}
void AdManager::OnBannerAdRevenuePaidEvent(const std::string&, const AdInfo& adInfo) { SendAdRevenueEvent(adInfo); }
void AdManager::OnBannerAdExpandedEvent(const std::string&, const AdInfo&) {}
void AdManager::OnBannerAdCollapsedEvent(const std::string&, const AdInfo&) {}

// Interstitial.
void AdManager::OnInterstitialLoadedEvent(const std::string&, const AdInfo&) {}
void AdManager::OnInterstitialLoadFailedEvent(const std::string&, const AdError&) {
    Invoker::Invoke(this, "LoadInterstitial", LoadRetrySeconds);
}
void AdManager::OnInterstitialDisplayedEvent(const std::string&, const AdInfo&) {}
void AdManager::OnInterstitialClickedEvent(const std::string&, const AdInfo&) {}
void AdManager::StartCooldown() {
    if (Engine::Scene::Active())
        CoolDownInterstitial().Forget();
    else
        _interstitialTimeCooldown = 0;  // no frame loop to count it down on
}
// The next ad is requested while the cooldown runs, so it can be ready by the time the cooldown
// ends.
void AdManager::OnInterstitialHiddenEvent(const std::string&, const AdInfo&) {
    _showingInterstitial = false;
    StartCooldown();
    LoadInterstitial();
}
void AdManager::OnInterstitialAdFailedToDisplayEvent(const std::string&, const AdError&, const AdInfo&) {
    // The cooldown set by the request would otherwise never end and no interstitial would show for
    // the rest of the run: count it down from the failure, as from a close.
    _showingInterstitial = false;
    StartCooldown();
    LoadInterstitial();
}
void AdManager::OnInterstitialAdRevenuePaidEvent(const std::string&, const AdInfo& adInfo) {
    SendAdRevenueEvent(adInfo);
}

// Rewarded.
void AdManager::OnRewardedAdLoadedEvent(const std::string&, const AdInfo&) {}
void AdManager::OnRewardedAdLoadFailedEvent(const std::string&, const AdError&) {
    Invoker::Invoke(this, "LoadRewardedAd", LoadRetrySeconds);
}
void AdManager::OnRewardedAdDisplayedEvent(const std::string&, const AdInfo&) {}
void AdManager::OnRewardedAdClickedEvent(const std::string&, const AdInfo&) {}
void AdManager::OnRewardedAdRevenuePaidEvent(const std::string&, const AdInfo& adInfo) { SendAdRevenueEvent(adInfo); }
// Each showing calls its callback once: a close or failure reported again finds none left.
void AdManager::OnRewardedAdHiddenEvent(const std::string&, const AdInfo&) {
    _showingRewarded = false;
    // The slot is emptied before the call, so a callback that starts another showing can store its
    // own without losing it afterwards.
    if (auto done = std::exchange(_onRewardedComplete, nullptr)) done(_receivedReward);
    LoadRewardedAd();
}
void AdManager::OnRewardedAdFailedToDisplayEvent(const std::string&, const AdError&, const AdInfo&) {
    _showingRewarded = false;
    // An ad that could not be displayed reports false whatever _receivedReward holds.
    if (auto done = std::exchange(_onRewardedComplete, nullptr)) done(false);
    LoadRewardedAd();
}
void AdManager::OnRewardedAdReceivedRewardEvent(const std::string&, const AdReward&, const AdInfo&) {
    // Only noted here; the callback waits for the ad to close.
    _receivedReward = true;
    LoadRewardedAd();
}

}  // namespace Ondrel::Domain
