/*
 * Separates the game from a particular ad SDK: callers make requests through the virtual methods
 * and learn the outcome from the events. The load and show methods return nothing, so a caller
 * subscribes before it asks. The events are plain members of the base class, which an
 * implementation raises and the game listens to.
 */
#pragma once
#include <string>

#include "engine/core/Event.h"
#include "platform/AdInfo.h"

namespace Ondrel::Platform {

// The ad SDK as the game calls it. Every event is raised on the main thread; each passes the ad
// unit identifier first.
class IAdSdk {
public:
    virtual ~IAdSdk() = default;

    // Comes before InitializeSdk; LocalAdSdk refuses to start with an empty key.
    virtual void SetSdkKey(const std::string& key) = 0;
    // Starts the SDK; OnSdkInitialized follows once it is ready.
    virtual void InitializeSdk() = 0;

    // Creates the banner hidden and starts loading it.
    virtual void CreateBanner(const std::string& unitId, BannerPosition position) = 0;
    virtual void SetBannerBackgroundColor(const std::string& unitId, AdColor color) = 0;
    virtual void LoadBanner(const std::string& unitId) = 0;
    virtual void ShowBanner(const std::string& unitId) = 0;
    virtual void HideBanner(const std::string& unitId) = 0;

    virtual void LoadInterstitial(const std::string& unitId) = 0;
    // Tells whether a show can be tried now; showing can still fail, which
    // OnInterstitialDisplayFailed reports.
    virtual bool IsInterstitialReady(const std::string& unitId) const = 0;
    virtual void ShowInterstitial(const std::string& unitId) = 0;

    virtual void LoadRewardedAd(const std::string& unitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& unitId) const = 0;
    virtual void ShowRewardedAd(const std::string& unitId) = 0;

    using InfoEvent = Engine::Event<const std::string&, const AdInfo&>;
    using ErrorEvent = Engine::Event<const std::string&, const AdError&>;
    using DisplayErrorEvent = Engine::Event<const std::string&, const AdError&, const AdInfo&>;
    using RewardEvent = Engine::Event<const std::string&, const AdReward&, const AdInfo&>;

    Engine::Event<> OnSdkInitialized;

    InfoEvent OnBannerLoaded;
    ErrorEvent OnBannerLoadFailed;
    InfoEvent OnBannerClicked;
    // The revenue events carry the amount in AdInfo::revenue.
    InfoEvent OnBannerRevenuePaid;
    InfoEvent OnBannerExpanded;
    InfoEvent OnBannerCollapsed;

    InfoEvent OnInterstitialLoaded;
    ErrorEvent OnInterstitialLoadFailed;
    InfoEvent OnInterstitialDisplayed;
    InfoEvent OnInterstitialClicked;
    InfoEvent OnInterstitialHidden;
    DisplayErrorEvent OnInterstitialDisplayFailed;
    InfoEvent OnInterstitialRevenuePaid;

    InfoEvent OnRewardedLoaded;
    ErrorEvent OnRewardedLoadFailed;
    InfoEvent OnRewardedDisplayed;
    InfoEvent OnRewardedClicked;
    InfoEvent OnRewardedRevenuePaid;
    InfoEvent OnRewardedHidden;
    DisplayErrorEvent OnRewardedDisplayFailed;
    // Separate from OnRewardedHidden, because a rewarded ad can be closed before its reward is
    // earned; grant the reward on this event, not on closing.
    RewardEvent OnRewardedReceivedReward;
};

}  // namespace Ondrel::Platform
