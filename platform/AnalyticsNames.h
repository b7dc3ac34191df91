/*
 * Text constants for three analytics events and the parameters that go with them, so that callers
 * share one spelling; a misspelt constant fails to compile, a misspelt literal would not.
 */
#pragma once

namespace Ondrel::Platform {

// The analytics service's standard event and parameter names (see docs/analytics-events.md).
struct AnalyticsNames {
    static constexpr const char* LevelStart = "level_start";
    static constexpr const char* LevelEnd = "level_end";
    static constexpr const char* AdImpression = "ad_impression";

    // Parameter names from here on; each can serve as the name of an AnalyticsParameter.
    static constexpr const char* Level = "level";
    static constexpr const char* AdPlatform = "ad_platform";
    static constexpr const char* AdSource = "ad_source";
    static constexpr const char* AdFormat = "ad_format";
    static constexpr const char* AdUnitName = "ad_unit_name";
    static constexpr const char* Value = "value";
    static constexpr const char* Currency = "currency";
};

}  // namespace Ondrel::Platform
