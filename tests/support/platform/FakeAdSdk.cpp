/*
 * Logs ad calls as text, the method name followed by a space and the unit id where one is passed,
 * in one shared list that Count and CountOf search afterwards. Banner position, colour and SDK key
 * also go into plain fields, where a later call overwrites the earlier value.
 */
#include "tests/support/platform/FakeAdSdk.h"

#include <algorithm>

namespace Ondrel::Platform {

void FakeAdSdk::SetSdkKey(const std::string& key) {
    sdkKey = key;
    calls.push_back("SetSdkKey");
}
void FakeAdSdk::InitializeSdk() { calls.push_back("InitializeSdk"); }
void FakeAdSdk::CreateBanner(const std::string& unitId, BannerPosition position) {
    bannerPosition = position;
    calls.push_back("CreateBanner " + unitId);
}
void FakeAdSdk::SetBannerBackgroundColor(const std::string& unitId, AdColor color) {
    bannerColor = color;
    calls.push_back("SetBannerBackgroundColor " + unitId);
}
void FakeAdSdk::LoadBanner(const std::string& unitId) { calls.push_back("LoadBanner " + unitId); }
void FakeAdSdk::ShowBanner(const std::string& unitId) { calls.push_back("ShowBanner " + unitId); }
void FakeAdSdk::HideBanner(const std::string& unitId) { calls.push_back("HideBanner " + unitId); }
void FakeAdSdk::LoadInterstitial(const std::string& unitId) { calls.push_back("LoadInterstitial " + unitId); }
// Ready queries ignore the unit id and leave no line in the log, so they can't be counted.
bool FakeAdSdk::IsInterstitialReady(const std::string&) const { return interstitialReady; }
void FakeAdSdk::ShowInterstitial(const std::string& unitId) { calls.push_back("ShowInterstitial " + unitId); }
void FakeAdSdk::LoadRewardedAd(const std::string& unitId) { calls.push_back("LoadRewardedAd " + unitId); }
bool FakeAdSdk::IsRewardedAdReady(const std::string&) const { return rewardedReady; }
void FakeAdSdk::ShowRewardedAd(const std::string& unitId) { calls.push_back("ShowRewardedAd " + unitId); }

int FakeAdSdk::Count(const std::string& line) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), line));
}

// The name must be the whole line or be followed by a space: "LoadBanner" counts "LoadBanner x",
// while "Load" does not.
int FakeAdSdk::CountOf(const std::string& method) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
        return c == method || c.rfind(method + " ", 0) == 0;
    }));
}

}  // namespace Ondrel::Platform
