#pragma once
#include <string>

namespace Ondrel::Domain {

// Advertisement draw thresholds from remote configuration.
struct AdvertisementConfig {
    std::string Category;        // carried, not read by the game
    float gailv_android = 0.0f;  // threshold of the interstitial draw
    float gailv_ios = 0.0f;      // carried, not read by the game

    bool operator==(const AdvertisementConfig&) const = default;

    // Compact JSON, members in field order.
    std::string ToJson() const;
    // A JSON object; a missing member reads as 0 or empty text. Throws std::runtime_error when the
    // text is not such an object or a member has the wrong type.
    static AdvertisementConfig FromJson(const std::string& text);
};

}  // namespace Ondrel::Domain
