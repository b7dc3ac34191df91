#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/TempDir.h"
#include "tools/levels/LevelReplay.h"
#include "tools/levels/Solution.h"

namespace Ondrel::Tools {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const fs::path Source() { return std::getenv("ONDREL_SOURCE_DIR"); }

// The examples the docs show are files that are played: each doc must show its file as it is.
TEST(DocExampleTest, TheDocsShowTheirExampleFilesAsTheyStand) {
    const struct {
        const char* doc;
        const char* file;
    } shown[] = {
        {"docs/content-format.md", "docs/example/GameLevel_0.prefab"},
        {"docs/content-format.md", "docs/example/GameLevel_0.json"},
        {"docs/scripts.md", "tools/scripts/example.json"},
    };
    for (const auto& s : shown) {
        const std::string file = Read(Source() / s.file);
        ASSERT_FALSE(file.empty()) << s.file;
        EXPECT_NE(Read(Source() / s.doc).find("```json\n" + file + "```"), std::string::npos)
            << s.doc << " does not show " << s.file << " as it stands";
    }
}

// In place of level 1 in a copy of the game's content, the example loads and its stored
// solution wins it with every star.
TEST(DocExampleTest, TheCompleteExampleIsALevelThatIsWonWithEveryStar) {
    const TestSupport::TempDir root("doc-example");
    fs::copy(Source() / "Assets", root / "Assets", fs::copy_options::recursive);
    fs::copy(Source() / "ProjectSettings", root / "ProjectSettings", fs::copy_options::recursive);
    const auto over = fs::copy_options::overwrite_existing;
    fs::copy_file(Source() / "docs/example/GameLevel_0.prefab",
                  root / "Assets/Ondrel/Prefabs/Levels/GameLevel_0.prefab", over);
    fs::copy_file(Source() / "docs/example/GameLevel_0.json", root / Solution::Key(0), over);

    const ReplayResult r = LevelReplay(root.path()).Run(Solution::Load(root / Solution::Key(0)));
    ASSERT_TRUE(r.problem.empty()) << r.problem;
    EXPECT_TRUE(r.won);
    EXPECT_EQ(r.starTotal, 3);
    EXPECT_EQ(r.stars, 3);
}

}  // namespace
}  // namespace Ondrel::Tools
