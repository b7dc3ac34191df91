/*
 * Converts the advertisement thresholds to JSON text and back; AnalyticsManager uses the text as a
 * remote-config default and parses the value in force.
 */
#include "domain/AdvertisementConfig.h"

#include "domain/RemoteConfigJson.h"

namespace Ondrel::Domain {

std::string AdvertisementConfig::ToJson() const {
    nlohmann::ordered_json j;
    j["Category"] = Category;
    j["gailv_android"] = gailv_android;
    j["gailv_ios"] = gailv_ios;
    return j.dump();
}

AdvertisementConfig AdvertisementConfig::FromJson(const std::string& text) {
    constexpr const char* R = "advertisement";
    const auto j = RemoteConfigJson::Object(text, R);
    // A braced list is evaluated left to right, so with several bad members the error names the
    // first in field order.
    return {RemoteConfigJson::Text(j, "Category", R), RemoteConfigJson::Float(j, "gailv_android", R),
            RemoteConfigJson::Float(j, "gailv_ios", R)};
}

}  // namespace Ondrel::Domain
