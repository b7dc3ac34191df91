#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/async/CancellationToken.h"
#include "engine/async/Task.h"
#include "engine/core/Event.h"
#include "engine/framework/FrameworkSingleton.h"
#include "platform/AdInfo.h"

namespace Ondrel::Platform {
class IAdSdk;
}

namespace Ondrel::Domain {

// The game's gateway to the ad SDK: keeps one banner, interstitial and rewarded ad loaded
// (a failed load is retried every 40 s), paces interstitials with a random draw, a skip counter
// and a cooldown from remote configuration, hands rewarded results back, and reports paid
// impressions. SDK events are expected on the main thread. Uses the ad SDK of Platform::Services
// as it is when the manager is created; destroy the manager before replacing that SDK.
class AdManager final : public Engine::FrameworkSingleton<AdManager> {
public:
    static constexpr double LoadRetrySeconds = 40.0;

    ~AdManager() override;

    void ShowBanner();
    void HideBanner();
    // An interstitial opportunity: shown only when the pacing rule allows it.
    void ShowInterstitial();
    // Shows a rewarded ad when one is ready and returns true; `onComplete` later gets whether the
    // reward was earned. Without a ready ad it calls onComplete(false) at once and returns false.
    bool ShowRewarded(std::function<void(bool)> onComplete);
    bool IsRewardedAdReady() const;

    int interstitialCount() const { return _interstitialCount; }
    int interstitialTimeCooldown() const { return _interstitialTimeCooldown; }
    bool receivedReward() const { return _receivedReward; }
    // A full-screen advert (interstitial or rewarded) was shown and has not closed or failed yet.
    bool IsShowingAd() const { return _showingInterstitial || _showingRewarded; }
    // The uniform [0, 1] draw of the pacing rule (tests fix it).
    void SetRandomSource(std::function<float()> source) { _random = std::move(source); }

private:
    friend class Engine::FrameworkSingleton<AdManager>;
    AdManager() = default;
    void OnCreate() override;

    void LoadAll();
    void InitializeBannerAds();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void LoadBanner();
    void LoadInterstitial();
    void LoadRewardedAd();
    Engine::Task<> CoolDownInterstitial();
    void StartCooldown();
    void SendAdRevenueEvent(const Platform::AdInfo& adInfo);

    void OnBannerAdLoadedEvent(const std::string& adUnitId, const Platform::AdInfo& adInfo);
    void OnBannerAdLoadFailedEvent(const std::string& adUnitId, const Platform::AdError& error);
    void OnBannerAdClickedEvent(const std::string& adUnitId, const Platform::AdInfo& adInfo);
    void OnBannerAdRevenuePaidEvent(const std::string& adUnitId, const Platform::AdInfo& adInfo);
    void OnBannerAdExpandedEvent(const std::string& adUnitId, const Platform::AdInfo& adInfo);
    void OnBannerAdCollapsedEvent(const std::string& adUnitId, const Platform::AdInfo& adInfo);

    void OnInterstitialLoadedEvent(const std::string& adUnitId, const Platform::AdInfo& adInfo);
    void OnInterstitialLoadFailedEvent(const std::string& adUnitId, const Platform::AdError& error);
    void OnInterstitialDisplayedEvent(const std::string& adUnitId, const Platform::AdInfo& adInfo);
    void OnInterstitialClickedEvent(const std::string& adUnitId, const Platform::AdInfo& adInfo);
    void OnInterstitialHiddenEvent(const std::string& adUnitId, const Platform::AdInfo& adInfo);
    void OnInterstitialAdFailedToDisplayEvent(const std::string& adUnitId, const Platform::AdError& error,
                                              const Platform::AdInfo& adInfo);
    void OnInterstitialAdRevenuePaidEvent(const std::string& adUnitId, const Platform::AdInfo& adInfo);

    void OnRewardedAdLoadedEvent(const std::string& adUnitId, const Platform::AdInfo& adInfo);
    void OnRewardedAdLoadFailedEvent(const std::string& adUnitId, const Platform::AdError& error);
    void OnRewardedAdDisplayedEvent(const std::string& adUnitId, const Platform::AdInfo& adInfo);
    void OnRewardedAdClickedEvent(const std::string& adUnitId, const Platform::AdInfo& adInfo);
    void OnRewardedAdRevenuePaidEvent(const std::string& adUnitId, const Platform::AdInfo& adInfo);
    void OnRewardedAdHiddenEvent(const std::string& adUnitId, const Platform::AdInfo& adInfo);
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const Platform::AdError& error,
                                          const Platform::AdInfo& adInfo);
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const Platform::AdReward& reward,
                                         const Platform::AdInfo& adInfo);

    std::function<void(bool)> _onRewardedComplete;
    int _interstitialCount = 0;
    int _interstitialTimeCooldown = 0;
    bool _receivedReward = false;
    bool _showingInterstitial = false;
    bool _showingRewarded = false;

    Platform::IAdSdk* _sdk = nullptr;
    std::vector<Engine::Subscription> _sdkListeners;
    std::string _bannerUnitId;
    std::string _interstitialUnitId;
    std::string _rewardedUnitId;
    std::function<float()> _random;
    Engine::CancellationTokenSource _lifetime;  // ends the cooldown wait when the manager goes
};

}  // namespace Ondrel::Domain
