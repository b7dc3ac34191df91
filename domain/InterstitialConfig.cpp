/*
 * Writes the pacing record as JSON for the remote-config defaults and reads back the value in
 * force.
 */
#include "domain/InterstitialConfig.h"

#include "domain/RemoteConfigJson.h"

namespace Ondrel::Domain {

std::string InterstitialConfig::ToJson() const {
    // ordered_json keeps the insertion order; the plain json type would sort the names and put
    // interstitialCoolTime first.
    nlohmann::ordered_json j;
    j["missAmount"] = missAmount;
    j["interstitialCoolTime"] = interstitialCoolTime;
    return j.dump();
}

InterstitialConfig InterstitialConfig::FromJson(const std::string& text) {
    constexpr const char* R = "interstitial";
    const auto j = RemoteConfigJson::Object(text, R);
    return {RemoteConfigJson::Int(j, "missAmount", R), RemoteConfigJson::Int(j, "interstitialCoolTime", R)};
}

}  // namespace Ondrel::Domain
