/*
 * Checks the path from command-line arguments to a finished headless run, and the frame-time
 * figures on their own. The parser is tested first by its exact error texts and then by the values
 * it stores. The game tests fill Options directly, run the whole app in a temporary directory, and
 * judge it by its exit code together with its log file or error output. The last test feeds known
 * times to FrameStats, so each expected figure can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/CommandLine.h"
#include "app/FrameStats.h"
#include "app/GameApp.h"
#include "tests/support/TempDir.h"

using namespace Ondrel::App;

// Each row compares the complete error text, so rewording a message or changing a range in it
// means changing its row too.
TEST(CommandLineTest, Table) {
    struct Case {
        std::vector<std::string> args;
        std::string error;  // empty: accepted
    };
    // The rows fix where a value ends and an option begins: "--headless" after "--data-dir" counts
    // as a missing value, while "-3" after "--frames" is taken as the value and then refused as a
    // number. Limits are tried from both sides where it matters, as with level 34 accepted and 35
    // refused.
    const Case cases[] = {
        {{}, ""},
        {{"--headless", "--frames", "12"}, ""},
        {{"--data-dir", "d", "--content", "c"}, ""},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-3"}, "--frames takes a whole number of frames, not '-3'"},
        {{"--frames", "3x"}, "--frames takes a whole number of frames, not '3x'"},
        {{"--data-dir", "--headless"}, "--data-dir needs a value"},
        {{"--data-dir", ""}, "--data-dir needs a value, not an empty text"},  // once the real user folder
        {{"--settings", ""}, "--settings needs a value, not an empty text"},
        {{"--window"}, "--window needs a value"},
        {{"--window", "2400x1080", "--dpi", "405", "--insets", "120,0,120,40"}, ""},
        {{"--window", "2400"}, "--window takes WIDTHxHEIGHT in pixels, each 16 to 16384 (like 2400x1080), not '2400'"},
        {{"--window", "0x720"},
         "--window takes WIDTHxHEIGHT in pixels, each 16 to 16384 (like 2400x1080), not '0x720'"},
        {{"--window", "1280x-720"},
         "--window takes WIDTHxHEIGHT in pixels, each 16 to 16384 (like 2400x1080), not '1280x-720'"},
        {{"--window", "99999x720"},
         "--window takes WIDTHxHEIGHT in pixels, each 16 to 16384 (like 2400x1080), not '99999x720'"},
        {{"--dpi", "nan"},
         "--dpi takes the screen's pixels per inch, 20 to 2000 (a 6.5\" phone is about 400), not 'nan'"},
        {{"--dpi", "0"}, "--dpi takes the screen's pixels per inch, 20 to 2000 (a 6.5\" phone is about 400), not '0'"},
        {{"--insets", "1,2,3"},
         "--insets takes LEFT,TOP,RIGHT,BOTTOM in pixels, none negative (like 120,0,120,60), not '1,2,3'"},
        {{"--insets", "1,2,3,4,5"},
         "--insets takes LEFT,TOP,RIGHT,BOTTOM in pixels, none negative (like 120,0,120,60), not '1,2,3,4,5'"},
        {{"--insets", "1,-2,3,4"},
         "--insets takes LEFT,TOP,RIGHT,BOTTOM in pixels, none negative (like 120,0,120,60), not '1,-2,3,4'"},
        {{"--level", "34"}, ""},
        {{"--level", "35"}, "--level takes a level index 0 to 34 (the N of GameLevel_N.prefab), not '35'"},
        {{"--level", "-1"}, "--level takes a level index 0 to 34 (the N of GameLevel_N.prefab), not '-1'"},
        {{"headless"}, "unknown option 'headless'"},
    };
    for (const auto& c : cases) {
        const auto r = ParseCommandLine(c.args);
        // The arguments are printed on failure because the rows have no names; the loop then goes
        // on to the remaining rows.
        EXPECT_EQ(r.error, c.error) << testing::PrintToString(c.args);
    }
    // The table looks only at errors, so the stored values are checked separately from here on.
    const auto r = ParseCommandLine({"--headless", "--frames", "12", "--data-dir", "d"});
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 12);
    EXPECT_EQ(r.options.dataDir, "d");
    const auto sized = ParseCommandLine({"--window", "1080x2400", "--dpi", "405.5", "--insets", "0,90,0,60"});
    // Stops the test if parsing failed, since dpi and insets are dereferenced below and need to
    // hold a value.
    ASSERT_TRUE(sized.ok()) << sized.error;
    EXPECT_EQ(sized.options.windowWidth, 1080);
    EXPECT_EQ(sized.options.windowHeight, 2400);
    EXPECT_FLOAT_EQ(*sized.options.dpi, 405.5f);
    // The order is left, top, right, bottom, so "0,90,0,60" means 90 pixels at the top and 60 at
    // the bottom.
    EXPECT_EQ(*sized.options.insets, (std::array<float, 4>{0, 90, 0, 60}));
}

TEST(GameAppTest, HeadlessRunsTheAskedFramesAndWritesItsLog) {
    const TestSupport::TempDir dir("app");
    Options o;
    o.headless = true;
    o.frames = 7;
    o.dataDir = dir.path().string();
    EXPECT_EQ(RunGame(o), 0);
    std::ifstream log(dir / "ondrel.log");
    ASSERT_TRUE(log) << "no log written";
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    // The count in the message ties the log to this run: 7 is the number of frames asked for
    // above.
    EXPECT_NE(text.find("headless run finished after 7 frames"), std::string::npos) << text;
}

// Content without the scene asked for once ran an empty scene and ended as a success.
TEST(GameAppTest, ContentWithoutTheSceneEndsWithAnError) {
    const TestSupport::TempDir dir("app-noscene");
    // The content directory exists but is empty, so the run fails over the missing scene and not
    // over a missing directory.
    std::filesystem::create_directories(dir / "content");
    Options o;
    o.headless = true;
    o.frames = 3;
    o.dataDir = (dir / "data").string();
    o.contentDir = (dir / "content").string();
    // Capturing has to begin before the run, or the message would go to the real error stream and
    // be lost to the check.
    testing::internal::CaptureStderr();
    // Any non-zero code will do here; the captured message shows that the run failed for the
    // expected reason.
    EXPECT_NE(RunGame(o), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("there is no scene Assets/Ondrel/Scenes/Game.scene below the content directory"),
              std::string::npos)
        << said;
}

TEST(GameAppTest, LevelStartsStraightIntoThatLevel) {
    const TestSupport::TempDir dir("app-level");
    Options o;
    o.headless = true;
    // The level only has to be announced in the log within these 120 frames; it need not be
    // played.
    o.frames = 120;
    o.level = 7;
    o.dataDir = dir.path().string();
    EXPECT_EQ(RunGame(o), 0);
    std::ifstream in(dir / "ondrel.log");
    const std::string log(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(log.find("加载关卡7"), std::string::npos) << log;  // the game's "loading level 7"
}

TEST(FrameStatsTest, MeanNearestRankPercentileAndWorst) {
    Ondrel::App::FrameStats stats;
    // With no frames added, every figure must come out as zero, with no division by the empty
    // count.
    EXPECT_EQ(stats.Summary(),
              "frames 0, mean 0.00 ms, p95 0.00 ms, worst 0.00 ms (CPU time of the frame's work; "
              "GPU time not measured)");
    // 1..20 ms in a shuffled order: the 19th of 20 is the 95th percentile.
    for (int ms : {7, 20, 1, 14, 3, 19, 5, 12, 9, 16, 2, 11, 18, 4, 13, 6, 17, 8, 15, 10}) stats.Add(ms / 1000.0);
    EXPECT_EQ(stats.frames(), 20u);
    // The times 1 to 20 add up to 210, and 210 / 20 is 10.5. Add takes seconds and the results are
    // in milliseconds.
    EXPECT_NEAR(stats.MeanMs(), 10.5, 1e-9);
    EXPECT_NEAR(stats.PercentileMs(95.0), 19.0, 1e-9);
    // Nearest rank takes the 10th of the 20 sorted times, which is 10; averaging the two middle
    // times would give 10.5.
    EXPECT_NEAR(stats.PercentileMs(50.0), 10.0, 1e-9);
    // The longest time was added second, so neither the first nor the last frame can pass for the
    // worst.
    EXPECT_NEAR(stats.WorstMs(), 20.0, 1e-9);
}
