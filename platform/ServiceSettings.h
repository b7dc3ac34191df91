#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/AdNetworkSettings.h"

namespace Ondrel::Platform {

// The outside services' settings, read from one JSON file (see config/settings.example.json).
// The SDK key and unit identifiers are secrets: nothing here ever logs their values.
struct ServiceSettings {
    static constexpr const char* FileName = "settings.json";
    static constexpr size_t SdkKeyLength = 86;
    static constexpr size_t UnitIdLength = 16;

    std::filesystem::path file;  // where the settings came from; empty when none were read
    // False when the file is missing or any ad setting is missing or malformed.
    bool adsEnabled = false;
    std::string sdkKey;
    std::string bannerUnitId;
    std::string interstitialUnitId;
    std::string rewardedUnitId;
    AdNetworkSettings network;
    std::string remoteConfigUrl;  // empty: remote configuration keeps the built-in values
    double remoteConfigTimeoutSeconds = 10.0;
    // One message per problem found, each naming the file and the setting.
    std::vector<std::string> problems;

    // Never throws: problems are collected, logged as errors, and leave ads disabled.
    static ServiceSettings Load(const std::filesystem::path& file);
    // The same from text (the file name only names the source in messages).
    static ServiceSettings Parse(const std::string& text, const std::filesystem::path& file);
    // `settings.json` in the data directory.
    static std::filesystem::path DefaultPath(const std::filesystem::path& dataDirectory);

    static bool IsValidSdkKey(const std::string& key);
    static bool IsValidUnitId(const std::string& id);
};

}  // namespace Ondrel::Platform
