#pragma once
#include <string>

namespace Ondrel::Platform {

// What the ad network tells about one ad: who filled it, its format and unit, and what it earned.
struct AdInfo {
    std::string networkName;
    std::string adFormat;  // "BANNER", "INTER" or "REWARDED"
    std::string adUnitIdentifier;
    double revenue = 0.0;  // in USD; -1 when the network does not say
};

// Why a load or a show failed.
struct AdError {
    int code = 0;
    std::string message;
};

// The reward of a rewarded ad.
struct AdReward {
    std::string label;
    int amount = 0;
};

enum class BannerPosition { TopCenter, BottomCenter };

struct AdColor {
    float r = 0, g = 0, b = 0, a = 0;
};

}  // namespace Ondrel::Platform
