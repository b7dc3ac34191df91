#pragma once
#include <cstdint>
#include <string>

namespace Ondrel::Domain {

// Interstitial pacing from remote configuration.
struct InterstitialConfig {
    int32_t missAmount = 0;            // skips in a row allowed by the random draw
    int32_t interstitialCoolTime = 0;  // seconds without interstitials after one closed

    bool operator==(const InterstitialConfig&) const = default;

    // Compact JSON, members in field order.
    std::string ToJson() const;
    // A JSON object; a missing member reads as 0. Throws std::runtime_error when the text is not
    // such an object or a member is not an integer.
    static InterstitialConfig FromJson(const std::string& text);
};

}  // namespace Ondrel::Domain
