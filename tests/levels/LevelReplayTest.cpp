#include <gtest/gtest.h>
#include <link.h>

#include <cstdlib>
#include <set>
#include <string>

#include "tools/levels/LevelReplay.h"
#include "tools/levels/Solution.h"

namespace Ondrel::Tools {
namespace {

std::set<std::string> LoadedObjects() {
    std::set<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            static_cast<std::set<std::string>*>(out)->insert(info->dlpi_name ? info->dlpi_name : "");
            return 0;
        },
        &names);
    return names;
}

// SDL2, GL and the libraries for sound, images, fonts and the network are opened on first use;
// a headless replay uses none of them, and opening one would load dozens of shared objects more.
TEST(LevelReplayTest, AHeadlessReplayOpensNoWindowGlSoundImageFontOrNetworkLibrary) {
    const auto before = LoadedObjects();
    const LevelReplay replay(std::getenv("ONDREL_SOURCE_DIR"));
    Solution good;
    good.level = 0;
    good.drops = {{-5.6f, 0.6f}};
    ASSERT_TRUE(replay.Run(good).won);
    for (const std::string& name : LoadedObjects()) {
        if (before.count(name)) continue;
        for (const char* lazy : {"libSDL2", "libcurl", "libepoxy"})
            EXPECT_EQ(name.find(lazy), std::string::npos) << name;
    }
}

TEST(SolutionTest, BadFilesNameTheFileAndThePlaceOfTheProblem) {
    struct Case {
        const char* text;
        const char* where;
    };
    const Case cases[] = {
        {"{\"level\": 0, \"drops\": [[1, 2]]", "/"},  // cut off
        {"[1, 2]", "/"},
        {"{\"drops\": [[1, 2]]}", "/level"},
        {"{\"level\": 0}", "/drops"},
        {"{\"level\": 0, \"drops\": [[1, 2], [3]]}", "/drops/1"},
        {"{\"level\": 0, \"drops\": [[1, \"a\"]]}", "/drops/0"},
        {"{\"level\": 0, \"drops\": [], \"timeoutSeconds\": 0}", "/timeoutSeconds"},
        {"{\"level\": 0, \"drops\": [], \"motorDelaySeconds\": \"1\"}", "/motorDelaySeconds"},
        {"{\"level\": 0, \"drops\": [], \"expectStars\": 4}", "/expectStars"},
        // Once read as level 1, as infinity, and as an uncaught out_of_range from the parser.
        {"{\"level\": 4294967297, \"drops\": []}", "/level"},
        {"{\"level\": 0, \"drops\": [[1e39, 0]]}", "/drops/0"},
        {"{\"level\": 0, \"drops\": [], \"timeoutSeconds\": 1e400}", "/"},
        {"{\"level\": 0, \"drops\": "
         "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
         "[[[[[[[[[[[0]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]"
         "]]]]]]]]]]]]]]]]]]]]]]]]]]]]}",
         "/"},
        {"{\"level\": 0, \"drops\": [], \"teaches\": [\"bomb\", \"rope\"]}", "/teaches/1"},
        {"{\"level\": 0, \"drops\": [], \"timing\": 1}", "/timing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            Solution::Parse(c.text, "Sol.json");
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind("Sol.json: " + std::string(c.where) + ":", 0), 0u) << message;
        }
    }
    const Solution s = Solution::Parse("{\"level\": 3, \"drops\": [[-1.5, 0.25]]}", "Sol.json");
    EXPECT_EQ(s.level, 3);
    ASSERT_EQ(s.drops.size(), 1u);
    EXPECT_FLOAT_EQ(s.drops[0].y, 0.25f);
    EXPECT_DOUBLE_EQ(s.motorDelaySeconds, 1.0);
    EXPECT_DOUBLE_EQ(s.timeoutSeconds, 30.0);
    EXPECT_EQ(s.expectStars, 0);
}

// The first level of the real content (one long board over one gap), played with good and bad
// solutions: the checker must tell them apart, and a replay must come out the same every time.
TEST(LevelReplayTest, TellsWinsFromLossesAndRefusedOrMissingDropsAndRepeatsExactly) {
    const LevelReplay replay(std::getenv("ONDREL_SOURCE_DIR"));
    Solution good;
    good.level = 0;
    good.drops = {{-5.6f, 0.6f}};
    const ReplayResult first = replay.Run(good);
    ASSERT_TRUE(first.problem.empty()) << first.problem;
    EXPECT_TRUE(first.ended);
    EXPECT_TRUE(first.won);
    EXPECT_EQ(first.starTotal, 3);
    EXPECT_GE(first.stars, 1);
    const ReplayResult again = replay.Run(good);
    EXPECT_EQ(again.won, first.won);
    EXPECT_EQ(again.stars, first.stars);
    // The attempt timer runs from the reset, while the level still loads on a worker thread:
    // on a busy machine the load may take a frame or two longer.
    EXPECT_NEAR(again.seconds, first.seconds, 0.1);

    // The board laid on the far bank leaves the gap open: the car drops into the water.
    Solution wrongPlace = good;
    wrongPlace.drops = {{1.5f, 0.6f}};
    const ReplayResult fell = replay.Run(wrongPlace);
    EXPECT_TRUE(fell.problem.empty()) << fell.problem;
    EXPECT_TRUE(fell.ended);
    EXPECT_FALSE(fell.won);

    struct Case {
        std::vector<glm::vec2> drops;
        const char* problem;
    };
    const Case cases[] = {
        {{{1.5f, -0.5f}}, "was refused"},  // inside the far bank
        {{{-5.6f, 0.6f}, {0.0f, 2.0f}}, "2 drops for 1"},
        {{}, "0 drops for 1"},
    };
    for (const Case& c : cases) {
        Solution bad = good;
        bad.drops = c.drops;
        const ReplayResult r = replay.Run(bad);
        EXPECT_NE(r.problem.find(c.problem), std::string::npos) << r.problem;
        EXPECT_FALSE(r.won);
    }

    // A level whose content does not load says why, instead of waiting out a full tray.
    Solution missing = good;
    missing.level = 30000;
    const ReplayResult none = replay.Run(missing);
    EXPECT_EQ(none.problem.rfind("the level did not load: ", 0), 0u) << none.problem;
    EXPECT_NE(none.problem.find("GameLevel_30000.prefab"), std::string::npos) << none.problem;
}

}  // namespace
}  // namespace Ondrel::Tools
