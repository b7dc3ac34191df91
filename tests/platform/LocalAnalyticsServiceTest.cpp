/*
 * Logs events through the analytics service and reads the resulting file back from disk, one JSON
 * object per line. The second test points the service at a path it cannot open and looks at the
 * captured log instead.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "platform/LocalAnalyticsService.h"
#include "tests/support/TempDir.h"

using namespace Ondrel::Platform;

namespace {

TEST(LocalAnalyticsServiceTest, AppendsOneJsonLinePerEventWithTimeNameAndParameters) {
    const TestSupport::TempDir dir("analytics");
    const auto file = dir / LocalAnalyticsService::FileName;
    {
        // The service lives in an inner scope so that it is destroyed before the file is read, and
        // the check does not depend on when it flushes.
        LocalAnalyticsService service(file);
        service.LogEvent("level_start", {{"level", "3"}});
        service.LogEvent("ad_impression", {{"ad_platform", "x"}, {"value", 0.25}, {"count", 2}});
        service.LogEvent("quiet");
    }
    std::ifstream in(file);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["name"], "level_start");
    EXPECT_EQ(lines[0]["parameters"]["level"], "3");
    EXPECT_DOUBLE_EQ(lines[1]["parameters"]["value"].get<double>(), 0.25);
    EXPECT_EQ(lines[1]["parameters"]["count"], 2);
    EXPECT_TRUE(lines[2]["parameters"].empty());
    const std::string time = lines[0]["time"];
    // The clock value itself is not checked, just its shape: 24 characters ending in Z.
    EXPECT_EQ(time.size(), std::string("2026-01-01T00:00:00.000Z").size()) << time;
    EXPECT_EQ(time.back(), 'Z');
}

TEST(LocalAnalyticsServiceTest, UnwritableFileIsReportedOnceAndNothingThrows) {
    Engine::LogCapture log;
    LocalAnalyticsService service("no-such-dir/deeper/analytics.jsonl");
    service.LogEvent("a");
    service.LogEvent("b");
    // Two events fail to be written, yet the count stays at one.
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("no-such-dir/deeper/analytics.jsonl"));
}

}  // namespace
