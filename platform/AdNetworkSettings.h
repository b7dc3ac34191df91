#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace Ondrel::Platform {

// How the local ad network behaves.
struct AdNetworkSettings {
    double fillRate = 0.9;                  // share of loads that get an ad
    double displayFailureRate = 0.0;        // share of shows that fail to display
    double loadLatencySeconds = 1.0;        // from a load request to its answer
    double initLatencySeconds = 0.5;        // from initialisation to the initialised event
    double interstitialCloseSeconds = 5.0;  // countdown before an interstitial can be closed
    double rewardedSeconds = 15.0;          // how long a rewarded advert must run to earn its reward
    double revenuePerImpression = 0.002;    // USD reported per paid impression
    std::string networkName = "Local Test Network";
    // Adverts close themselves once they have run their time (headless); unset: when headless.
    std::optional<bool> autoClose;
    // Seed of the fill and failure draws; unset: a random seed.
    std::optional<uint32_t> seed;
};

}  // namespace Ondrel::Platform
