/*
 * Plays the part of an ad network inside the process, with random draws for fill and display
 * failures and timers for delays. Requests change the state of a unit, the banner or the single
 * full-screen advert, and queue their events through After. SchedulePump posts a main-thread task
 * that calls Advance with the frame's time, which moves the advert on and runs the timers that are
 * due. The task posts itself again while a timer or an advert remains, so an idle network costs
 * nothing.
 */
#include "platform/LocalAdSdk.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"

namespace Ondrel::Platform {

using Engine::Log;

namespace {
const char* FormatText(LocalAdSdk::AdFormat f) {
    switch (f) {
        case LocalAdSdk::AdFormat::Banner:
            return "BANNER";
        case LocalAdSdk::AdFormat::Interstitial:
            return "INTER";
        case LocalAdSdk::AdFormat::Rewarded:
            return "REWARDED";
    }
    return "";
}
}  // namespace

// The later initialisers read _settings, so it must stay declared before them in the class. A
// fixed seed makes the draws repeat from run to run for the same sequence of calls.
LocalAdSdk::LocalAdSdk(AdNetworkSettings settings, bool enabled)
    : _settings(std::move(settings)),
      _enabled(enabled),
      _autoClose(_settings.autoClose.value_or(Engine::Application::isHeadless())),
      _rng(_settings.seed ? *_settings.seed : std::random_device{}()) {}

// A pump task may still be waiting on the main thread; it checks this flag and returns without
// touching the object.
LocalAdSdk::~LocalAdSdk() { *_alive = false; }

void LocalAdSdk::SetSdkKey(const std::string& key) { _key = key; }

// Calls made while starting or after starting do nothing. A refused start sets no flag, so it can
// be tried again once a key is set.
void LocalAdSdk::InitializeSdk() {
    if (_initializing || _initialized) return;
    if (!_enabled) {
        Log::Info("ads: the local ad network is disabled; no ads will load");
        return;
    }
    if (_key.empty()) {
        Log::Error("ads: no SDK key was set before initialising; no ads will load");
        return;
    }
    _initializing = true;
    After(_settings.initLatencySeconds, [this] {
        // Both flags change before the event, so listeners already find the SDK initialised.
        _initializing = false;
        _initialized = true;
        OnSdkInitialized.Invoke();
    });
}

void LocalAdSdk::CreateBanner(const std::string& unitId, BannerPosition position) {
    if (!Usable()) return;
    _banner = BannerView{unitId, position, {}, false, false};
    _bannerPaid = false;
    Load(AdFormat::Banner, unitId);  // a created banner starts loading at once
}

void LocalAdSdk::SetBannerBackgroundColor(const std::string& unitId, AdColor color) {
    if (_banner && _banner->unitId == unitId) _banner->background = color;
}

void LocalAdSdk::LoadBanner(const std::string& unitId) {
    if (!_banner || _banner->unitId != unitId) return;
    Load(AdFormat::Banner, unitId);
}

// Revenue is reported once for a loaded banner, however often it is hidden and shown. When the
// show comes before the load has finished, only visible is set here, and the load calls this again
// to report it.
void LocalAdSdk::ShowBanner(const std::string& unitId) {
    if (!_banner || _banner->unitId != unitId) return;
    _banner->visible = true;
    if (_banner->loaded && !_bannerPaid) {
        _bannerPaid = true;
        After(0, [this, unitId] {
            OnBannerRevenuePaid.Invoke(unitId, Info(AdFormat::Banner, unitId, _settings.revenuePerImpression));
        });
    }
}

void LocalAdSdk::HideBanner(const std::string& unitId) {
    if (_banner && _banner->unitId == unitId) _banner->visible = false;
}

void LocalAdSdk::LoadInterstitial(const std::string& unitId) { Load(AdFormat::Interstitial, unitId); }
bool LocalAdSdk::IsInterstitialReady(const std::string& unitId) const { return Ready(AdFormat::Interstitial, unitId); }
void LocalAdSdk::ShowInterstitial(const std::string& unitId) { Show(AdFormat::Interstitial, unitId); }
void LocalAdSdk::LoadRewardedAd(const std::string& unitId) { Load(AdFormat::Rewarded, unitId); }
bool LocalAdSdk::IsRewardedAdReady(const std::string& unitId) const { return Ready(AdFormat::Rewarded, unitId); }
void LocalAdSdk::ShowRewardedAd(const std::string& unitId) { Show(AdFormat::Rewarded, unitId); }

bool LocalAdSdk::Ready(AdFormat format, const std::string& unitId) const {
    // Looked up with find, so asking about an unknown unit adds no entry.
    auto it = _units.find({format, unitId});
    return Usable() && it != _units.end() && it->second.loaded;
}

void LocalAdSdk::Load(AdFormat format, const std::string& unitId) {
    if (!Usable()) return;
    Unit& unit = _units[{format, unitId}];
    // A repeated request is dropped and raises no event of its own.
    if (unit.loading || unit.loaded) return;  // one ad per unit at a time
    unit.loading = true;
    After(_settings.loadLatencySeconds, [this, format, unitId] {
        Unit& u = _units[{format, unitId}];
        // The unit's state is settled before any event goes out, so a listener that answers a
        // failed load with a new request gets one.
        u.loading = false;
        const bool filled = Draw(_settings.fillRate);
        u.loaded = filled;
        const AdInfo info = Info(format, unitId);
        const AdError noFill{204, "no fill"};
        switch (format) {
            case AdFormat::Banner:
                if (filled && _banner) {
                    _banner->loaded = true;
                    _bannerPaid = false;
                    // The revenue event is only queued by this call, so OnBannerLoaded below still
                    // reaches listeners first.
                    if (_banner->visible) ShowBanner(unitId);
                }
                filled ? OnBannerLoaded.Invoke(unitId, info) : OnBannerLoadFailed.Invoke(unitId, noFill);
                break;
            case AdFormat::Interstitial:
                filled ? OnInterstitialLoaded.Invoke(unitId, info) : OnInterstitialLoadFailed.Invoke(unitId, noFill);
                break;
            case AdFormat::Rewarded:
                filled ? OnRewardedLoaded.Invoke(unitId, info) : OnRewardedLoadFailed.Invoke(unitId, noFill);
                break;
        }
    });
}

// Starts a full-screen advert or queues a display failure. The order of the checks matters: an ad
// refused because another is on show stays loaded for later, while one that fails the display draw
// is used up and must be loaded again.
void LocalAdSdk::Show(AdFormat format, const std::string& unitId) {
    auto& failed = format == AdFormat::Interstitial ? OnInterstitialDisplayFailed : OnRewardedDisplayFailed;
    const AdInfo info = Info(format, unitId);
    AdError error;
    if (_advert)
        error = {-23, "another full-screen advert is on show"};
    else if (!Ready(format, unitId))
        error = {-24, "no ad is ready for this unit"};
    else {
        _units[{format, unitId}].loaded = false;  // an ad is shown once
        if (Draw(_settings.displayFailureRate)) error = {-5001, "the ad failed to display"};
    }
    if (error.code != 0) {
        // Queued rather than raised here, so the caller returns from the show call before it hears
        // of the failure.
        After(0, [&failed, unitId, error, info] { failed.Invoke(unitId, error, info); });
        return;
    }
    Advert advert;
    advert.format = format;
    advert.unitId = unitId;
    advert.runSeconds = format == AdFormat::Rewarded ? _settings.rewardedSeconds : _settings.interstitialCloseSeconds;
    // A rewarded advert may be closed at any time, forfeiting the reward.
    advert.canClose = format == AdFormat::Rewarded || advert.runSeconds <= 0;
    // Set at once, although the displayed event comes later, so a second show call right after
    // this one is refused with -23.
    _advert = advert;
    After(0, [this, format, unitId] {
        auto& displayed = format == AdFormat::Interstitial ? OnInterstitialDisplayed : OnRewardedDisplayed;
        auto& paid = format == AdFormat::Interstitial ? OnInterstitialRevenuePaid : OnRewardedRevenuePaid;
        displayed.Invoke(unitId, Info(format, unitId));
        paid.Invoke(unitId, Info(format, unitId, _settings.revenuePerImpression));
    });
    SchedulePump();
}

// An interstitial with a 5 second countdown refuses to close until Advance has counted those 5
// seconds; a rewarded advert closes at any time.
bool LocalAdSdk::CloseAdvert() {
    if (!_advert || !_advert->canClose) return false;
    FinishAdvert();
    return true;
}

void LocalAdSdk::ClickAdvert() {
    if (!_advert) return;
    // Copied, because the advert may be closed before the queued event runs.
    const Advert a = *_advert;
    After(0, [this, a] {
        auto& clicked = a.format == AdFormat::Interstitial ? OnInterstitialClicked : OnRewardedClicked;
        clicked.Invoke(a.unitId, Info(a.format, a.unitId));
    });
}

void LocalAdSdk::ClickBanner() {
    if (!_banner || !_banner->visible) return;
    const std::string unit = _banner->unitId;
    After(0, [this, unit] { OnBannerClicked.Invoke(unit, Info(AdFormat::Banner, unit)); });
}

// Needs an advert on show. It is cleared before the hidden event is queued, so a listener of that
// event can show the next ad.
void LocalAdSdk::FinishAdvert() {
    const Advert a = *_advert;
    _advert.reset();
    After(0, [this, a] {
        auto& hidden = a.format == AdFormat::Interstitial ? OnInterstitialHidden : OnRewardedHidden;
        hidden.Invoke(a.unitId, Info(a.format, a.unitId));
    });
}

// Moves the advert on first, then the timers. When an advert closes itself here, its hidden event
// is queued with no delay and so runs in the timer pass below, after the reward.
void LocalAdSdk::Advance(double unscaledSeconds) {
    if (_advert) {
        Advert& a = *_advert;
        a.elapsedSeconds += unscaledSeconds;
        // The small tolerance absorbs rounding in the summed frame times, which could otherwise
        // hold the end back by a frame.
        if (a.elapsedSeconds + 1e-9 >= a.runSeconds) {
            a.canClose = true;
            if (a.format == AdFormat::Rewarded && !a.rewardGranted) {
                // Marked before the event, since an advert that does not close itself stays on
                // show and passes this point on later advances.
                a.rewardGranted = true;
                // A listener may close the advert, which destroys what a refers to; hence this
                // copy and the new check of _advert below.
                const std::string unit = a.unitId;
                OnRewardedReceivedReward.Invoke(unit, AdReward{"reward", 1}, Info(AdFormat::Rewarded, unit));
            }
            if (_autoClose && _advert) FinishAdvert();
        }
    }
    // Timers due now run in the order they were set; ones they add wait for the next advance.
    std::vector<Timer> due;
    std::vector<Timer> later;
    for (auto& t : _timers) {
        t.remaining -= unscaledSeconds;
        (t.remaining <= 1e-9 ? due : later).push_back(std::move(t));
    }
    // Put back before any action runs, because actions add their own timers to _timers through
    // After.
    _timers = std::move(later);
    std::weak_ptr<bool> alive = _alive;
    for (auto& t : due) {
        if (alive.expired()) return;
        t.action();
    }
}

// A delay of 0 still waits for an advance, so the action does not run inside the call that queued
// it.
void LocalAdSdk::After(double seconds, std::function<void()> action) {
    _timers.push_back({seconds, std::move(action)});
    SchedulePump();
}

// At most one task is waiting at a time. The mark is cleared before Advance, so a timer set by an
// action can post the next task; the call after Advance then finds it posted and does nothing.
void LocalAdSdk::SchedulePump() {
    if (_pumpPosted) return;
    _pumpPosted = true;
    std::weak_ptr<bool> alive = _alive;
    Engine::MainThread::Post([this, alive] {
        auto flag = alive.lock();
        if (!flag || !*flag) return;
        _pumpPosted = false;
        Advance(Engine::Time::unscaledDeltaTime());
        if (*flag && (!_timers.empty() || _advert)) SchedulePump();
    });
}

AdInfo LocalAdSdk::Info(AdFormat format, const std::string& unitId, double revenue) const {
    return AdInfo{_settings.networkName, FormatText(format), unitId, revenue};
}

// True for the given share of calls: at 0.9 a draw of 0.42 succeeds and 0.95 does not. Rates of 0
// or less and 1 or more are certain and use up no random number, so they do not shift a seeded
// sequence.
bool LocalAdSdk::Draw(double rate) {
    if (rate <= 0) return false;
    if (rate >= 1) return true;
    return std::uniform_real_distribution<double>(0.0, 1.0)(_rng) < rate;
}

}  // namespace Ondrel::Platform
