/*
 * Feeds settings to the loader, from files and from text, and checks what is accepted, what turns
 * ads off and what the messages say. The shipped example file is the known good input: it is
 * loaded as it is, and many of the malformed cases are copies of it with one setting changed.
 * Problems are read from the returned settings and from a captured log. Both are also searched for
 * key material, which must not appear in them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "platform/ServiceSettings.h"

using namespace Ondrel::Platform;
using nlohmann::json;

namespace {

// Building a string from a null pointer is undefined, so the variable must be set; the test main
// sets it when the environment has not.
std::string ExamplePath() { return std::string(std::getenv("ONDREL_SOURCE_DIR")) + "/config/settings.example.json"; }

// Parses the file anew on each call, so a caller may change its copy. A file that cannot be opened
// reads as empty input, and the parser throws.
json Example() {
    std::ifstream in(ExamplePath());
    return json::parse(in);
}

TEST(ServiceSettingsTest, ShippedExampleIsValidAndLoadingItLogsNoSecret) {
    Engine::LogCapture log;
    ServiceSettings s = ServiceSettings::Load(ExamplePath());
    EXPECT_TRUE(s.adsEnabled);
    EXPECT_TRUE(s.problems.empty());
    EXPECT_EQ(s.sdkKey.size(), 86u);
    EXPECT_DOUBLE_EQ(s.network.fillRate, 0.9);
    EXPECT_DOUBLE_EQ(s.network.loadLatencySeconds, 1.5);
    EXPECT_EQ(s.remoteConfigUrl.rfind("file://", 0), 0u);
    // Searching for an empty string finds it at position 0, so an empty key or unit id would fail
    // here as well.
    for (const auto& e : log.Entries()) {
        EXPECT_EQ(e.text.find(s.sdkKey), std::string::npos);
        EXPECT_EQ(e.text.find(s.bannerUnitId), std::string::npos);
        EXPECT_EQ(e.text.find(s.interstitialUnitId), std::string::npos);
    }
}

TEST(ServiceSettingsTest, MalformedSettingsDisableAdsWithAMessageNamingFileAndSetting) {
    const json good = Example();
    const std::string key = good["ads"]["sdkKey"];
    // A label for the trace, the settings text to parse, and the words the first problem must
    // contain.
    struct Case {
        const char* what;
        std::string text;
        const char* mentions;
    };
    // Returns the example as text with one setting replaced. It works on a copy, so no case sees
    // the change made for another.
    auto with = [&](const char* a, const char* b, json v) {
        json j = good;
        if (b)
            j[a][b] = v;
        else
            j[a] = v;
        return j.dump();
    };
    json noKey = good;
    noKey["ads"].erase("sdkKey");
    json badRate = good;
    badRate["ads"]["network"]["fillRate"] = 1.5;
    // Dropping the first character of the key leaves 85 of the 86 required, while putting "!" in
    // its place keeps the length and breaks just the alphabet. In the 1e400 text the number starts
    // at column 34, and the error points at its last character, column 38. The first case is cut
    // off inside the key, so a message that quoted its input would reveal those characters.
    const Case cases[] = {
        {"not JSON", "{\"ads\": {\"sdkKey\": \"" + key.substr(0, 20), "not valid JSON"},
        {"not an object", "[1, 2]", "JSON object"},
        {"no ads section", "{}", "ads: missing"},
        {"key missing", noKey.dump(), "ads.sdkKey: missing"},
        {"key too short", with("ads", "sdkKey", key.substr(1)), "ads.sdkKey: must be 86"},
        {"key with a bad character", with("ads", "sdkKey", "!" + key.substr(1)), "ads.sdkKey"},
        {"unit id upper case", with("ads", "bannerUnitId", "F16947CCF25EC84D"), "ads.bannerUnitId"},
        {"unit id too long", with("ads", "rewardedUnitId", "04dba41ecccc3fc1a"), "ads.rewardedUnitId"},
        {"unit id a number", with("ads", "interstitialUnitId", 12), "ads.interstitialUnitId"},
        {"rate out of range", badRate.dump(), "ads.network.fillRate: must be a number from 0 to 1"},
        // Once an uncaught out_of_range from the parser, which aborted every start.
        {"number past double range", "{\"ads\": {\"network\": {\"fillRate\": 1e400}}}",
         "a number is out of range (line 1, column 38)"},
        {"nested too deep", std::string(5000, '[') + std::string(5000, ']'), "nested deeper than 100 levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ServiceSettings s = ServiceSettings::Parse(c.text, "my-settings.json");
        EXPECT_FALSE(s.adsEnabled);
        // Asserted, not expected, because the lines below index the first problem.
        ASSERT_FALSE(s.problems.empty());
        EXPECT_NE(s.problems[0].find("'my-settings.json'"), std::string::npos) << s.problems[0];
        EXPECT_NE(s.problems[0].find(c.mentions), std::string::npos) << s.problems[0];
        // Looks for the first 20 characters, which is as much of the key as the cut-off case
        // contains.
        EXPECT_EQ(s.problems[0].find(key.substr(0, 20)), std::string::npos) << "a secret leaked: " << s.problems[0];
    }
}

TEST(ServiceSettingsTest, MissingFileIsReportedAndRemoteConfigIsOptional) {
    Engine::LogCapture log;
    ServiceSettings s = ServiceSettings::Load("no-such-dir/settings.json");
    EXPECT_FALSE(s.adsEnabled);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "'no-such-dir/settings.json' cannot be read"));
    // A folder given for the file is named as such, not as a file that is not JSON.
    const auto dir = std::filesystem::temp_directory_path();
    // Uses at(0), so an empty list throws and fails the test where indexing would be undefined.
    EXPECT_EQ(ServiceSettings::Load(dir).problems.at(0),
              "settings file '" + dir.string() + "' is a directory, not a settings file");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "ads are disabled"));

    json j = Example();
    // Removes the whole section: ads stay enabled and the URL is simply empty.
    j.erase("remoteConfig");
    ServiceSettings noRemote = ServiceSettings::Parse(j.dump(), "s.json");
    EXPECT_TRUE(noRemote.adsEnabled);
    EXPECT_TRUE(noRemote.remoteConfigUrl.empty());
}

}  // namespace
