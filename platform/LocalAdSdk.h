#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/AdNetworkSettings.h"
#include "platform/IAdSdk.h"

namespace Ondrel::Platform {

// An ad network that lives in the app: loads answer after a latency and fill or fail at the
// configured rates; showing an interstitial or rewarded ad puts a full-screen advert over the game
// until it is closed. Time runs on unscaled frame time (adverts do not slow down with the game);
// every event is raised on the main thread at the start of a frame. Without an SDK key, or with
// `enabled` false, the SDK never initialises and nothing is ever ready.
class LocalAdSdk final : public IAdSdk {
public:
    enum class AdFormat { Banner, Interstitial, Rewarded };

    // The banner strip the presentation draws (bottom centre) while it is visible.
    struct BannerView {
        std::string unitId;
        BannerPosition position = BannerPosition::BottomCenter;
        AdColor background{};
        bool loaded = false;
        bool visible = false;
    };
    // The full-screen advert on show: a countdown, then a close button.
    struct Advert {
        AdFormat format = AdFormat::Interstitial;
        std::string unitId;
        double elapsedSeconds = 0;
        double runSeconds = 0;       // the countdown: interstitial close delay or rewarded run time
        bool canClose = false;       // the close button is shown
        bool rewardGranted = false;  // rewarded only: ran its full time
        double RemainingSeconds() const { return runSeconds > elapsedSeconds ? runSeconds - elapsedSeconds : 0; }
    };

    explicit LocalAdSdk(AdNetworkSettings settings, bool enabled = true);
    ~LocalAdSdk() override;

    void SetSdkKey(const std::string& key) override;
    void InitializeSdk() override;
    bool IsInitialized() const { return _initialized; }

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

    // Presentation side.
    const BannerView* Banner() const { return _banner ? &*_banner : nullptr; }
    const std::optional<Advert>& CurrentAdvert() const { return _advert; }
    // The player pressed the close button; false while it is not shown yet.
    bool CloseAdvert();
    void ClickAdvert();
    void ClickBanner();

    // Moves the network's clock on. Runs by itself once per frame while anything is pending.
    void Advance(double unscaledSeconds);

private:
    struct Unit {
        bool loading = false;
        bool loaded = false;
    };
    struct Timer {
        double remaining;
        std::function<void()> action;
    };
    void After(double seconds, std::function<void()> action);
    void SchedulePump();
    void Load(AdFormat format, const std::string& unitId);
    void Show(AdFormat format, const std::string& unitId);
    bool Ready(AdFormat format, const std::string& unitId) const;
    void FinishAdvert();
    AdInfo Info(AdFormat format, const std::string& unitId, double revenue = 0) const;
    bool Draw(double rate);
    bool Usable() const { return _enabled && _initialized; }

    AdNetworkSettings _settings;
    bool _enabled;
    bool _autoClose;
    std::string _key;
    bool _initializing = false;
    bool _initialized = false;
    std::map<std::pair<AdFormat, std::string>, Unit> _units;
    std::optional<BannerView> _banner;
    bool _bannerPaid = false;  // the banner's current load has counted its impression
    std::optional<Advert> _advert;
    std::vector<Timer> _timers;
    std::mt19937 _rng;
    bool _pumpPosted = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Ondrel::Platform
