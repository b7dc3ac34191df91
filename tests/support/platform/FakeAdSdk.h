#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/IAdSdk.h"

namespace Ondrel::Platform {

// Records every call as one line ("LoadInterstitial <unit>") and answers ready queries from
// its public flags; tests raise the SDK's events themselves.
class FakeAdSdk final : public IAdSdk {
public:
    std::vector<std::string> calls;
    std::string sdkKey;
    bool interstitialReady = false;
    bool rewardedReady = false;
    BannerPosition bannerPosition = BannerPosition::TopCenter;
    AdColor bannerColor{};

    void SetSdkKey(const std::string& key) override;
    void InitializeSdk() override;
    void CreateBanner(const std::string& unitId, BannerPosition position) override;
    void SetBannerBackgroundColor(const std::string& unitId, AdColor color) override;
    void LoadBanner(const std::string& unitId) override;
    void ShowBanner(const std::string& unitId) override;
    void HideBanner(const std::string& unitId) override;
    void LoadInterstitial(const std::string& unitId) override;
    bool IsInterstitialReady(const std::string& unitId) const override;
    void ShowInterstitial(const std::string& unitId) override;
    void LoadRewardedAd(const std::string& unitId) override;
    bool IsRewardedAdReady(const std::string& unitId) const override;
    void ShowRewardedAd(const std::string& unitId) override;

    // How many recorded calls are exactly this line.
    int Count(const std::string& line) const;
    // How many recorded calls start with this method name.
    int CountOf(const std::string& method) const;
};

}  // namespace Ondrel::Platform
