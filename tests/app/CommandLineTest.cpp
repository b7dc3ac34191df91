#include <gtest/gtest.h>

#include <filesystem>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "engine/core/Time.h"

using namespace Ondrel::App;

TEST(CommandLineTest, Table) {
    struct Case {
        std::vector<std::string> args;
        std::string error;  // empty: accepted
    };
    const Case cases[] = {
        {{}, ""},
        {{"--headless", "--frames", "12"}, ""},
        {{"--data-dir", "d", "--content", "c"}, ""},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-3"}, "--frames takes a whole number of frames, not '-3'"},
        {{"--frames", "3x"}, "--frames takes a whole number of frames, not '3x'"},
        {{"--data-dir", "--headless"}, "--data-dir needs a value"},
        {{"--window"}, "unknown option '--window'"},
        {{"headless"}, "unknown option 'headless'"},
    };
    for (const auto& c : cases) {
        const auto r = ParseCommandLine(c.args);
        EXPECT_EQ(r.error, c.error) << testing::PrintToString(c.args);
    }
    const auto r = ParseCommandLine({"--headless", "--frames", "12", "--data-dir", "d"});
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 12);
    EXPECT_EQ(r.options.dataDir, "d");
}

TEST(GameAppTest, HeadlessRunsTheAskedFramesAndWritesItsLog) {
    const auto dir = std::filesystem::temp_directory_path() / "ondrel-app-test";
    std::filesystem::remove_all(dir);
    Options o;
    o.headless = true;
    o.frames = 7;
    o.dataDir = dir.string();
    EXPECT_EQ(RunGame(o), 0);
    EXPECT_EQ(Engine::Time::frameCount, 7);
    EXPECT_TRUE(std::filesystem::exists(dir / "ondrel.log"));
}
