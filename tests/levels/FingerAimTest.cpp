#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tools/levels/LevelReplay.h"
#include "tools/levels/Solution.h"

namespace Ondrel::Tools {
namespace {

// A 6.5-inch phone on its side: 2400 x 1080 pixels, 405 per inch.
constexpr int PhoneWidth = 2400, PhoneHeight = 1080;
constexpr float PhoneDpi = 405.0f;
constexpr float FingerErrorMm = 1.5f;

// The first five levels, placed on that phone with the piece held above the finger, each drag
// ending 1.5 mm off the point that puts the piece on the stored drop point: to the side and up
// or down, a different way for each level. A finger that far off must still win the level.
TEST(FingerAimTest, ADragEndingOneAndAHalfMillimetresOffStillWinsTheFirstFiveLevels) {
    const std::filesystem::path root = std::getenv("ONDREL_SOURCE_DIR");
    LevelReplay replay(root);
    replay.screenSize = {PhoneWidth, PhoneHeight};
    replay.screenDpi = PhoneDpi;
    const glm::vec2 errors[] = {
        {FingerErrorMm, 0.0f}, {0.0f, -FingerErrorMm}, {-FingerErrorMm, 0.0f}, {0.0f, FingerErrorMm}};
    for (int level = 0; level < 5; ++level) {
        const Solution solution =
            Solution::Load(root / "Assets/Ondrel/Levels/Solutions" / ("GameLevel_" + std::to_string(level) + ".json"));
        for (int k = 0; k < 2; ++k) {
            const glm::vec2 error = errors[(level + k * 2) % 4];
            replay.fingerErrorMm = error;
            const ReplayResult r = replay.Run(solution);
            SCOPED_TRACE("level " + std::to_string(level + 1) + ", finger off by (" + std::to_string(error.x) + ", " +
                         std::to_string(error.y) + ") mm");
            EXPECT_TRUE(r.problem.empty()) << r.problem;
            EXPECT_TRUE(r.won);
            // What that is in the level: the world distance the finger's error moves the piece.
            const float cm = FingerErrorMm * PhoneDpi / 25.4f * r.metresPerPixel * 100.0f;
            RecordProperty("level" + std::to_string(level + 1) + "_cm_per_1_5_mm", std::to_string(cm));
            std::cout << "level " << level + 1 << ": 1.5 mm of finger is " << cm << " cm of level\n";
        }
    }
}

}  // namespace
}  // namespace Ondrel::Tools
