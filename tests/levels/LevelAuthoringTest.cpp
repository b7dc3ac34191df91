/*
 * Checks that the authoring step writes into a level file the same joints that Rotate and
 * RotateLink build when initialized in memory. The fixture tests work on a temporary copy: one
 * level is loaded and initialized, the other is written by LevelAuthoring and loaded back, and
 * Describe turns both trees into text, so that comparing them is comparing strings. The last test
 * holds the game's own levels to the same rule without writing to them. Content root, project
 * settings and loaded assets are reached through static calls, so each load sets them up first and
 * unloads and resets afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <unistd.h>

#include "engine/assets/AssetKeys.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ProjectSettings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/framework/ComponentCache.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/water/MassFromVolume.h"
#include "engine/water/WaterObject.h"
#include "game/ContentTypes.h"
#include "game/FloatObject.h"
#include "game/Game.h"
#include "game/Rotate.h"
#include "game/RotateLink.h"
#include "tests/support/TempDir.h"
#include "tools/levels/LevelAuthoring.h"

namespace Ondrel::Tools {
namespace {

using namespace Engine;
namespace fs = std::filesystem;

// Relative to the content root: it serves both as the asset key and, joined to root, as the path
// of the file on disk.
constexpr const char* Key = "Assets/Hinged/Level.prefab";

// A joint with no connected body prints "world", so a lost link shows up as a changed line instead
// of a null dereference.
std::string Name(const Rigidbody* body) { return body ? body->gameObject()->name() : "world"; }

// What the authoring step sets up, object by object, in a form two trees can be compared by.
std::string Describe(GameObject* go) {
    // Only what is printed here is compared; a moved transform, for example, goes unnoticed.
    // "Board layer 9 box 1 body 1 8" reads as name, layer 9, box size 1 along z, mass 1 and
    // constraint bits 8.
    std::ostringstream out;
    out << go->name() << " layer " << go->layer();
    for (const auto* box : go->GetComponents<BoxCollider>()) out << fmt::format(" box {}", box->size.z);
    for (const auto* body : go->GetComponents<Rigidbody>())
        out << fmt::format(" body {} {}", body->mass(), static_cast<int>(body->constraints()));
    // Anchors are rounded to three decimals, so tiny float differences seldom matter, while the
    // axis and motor values are printed in full and must match exactly.
    for (const auto* h : go->GetComponents<HingeJoint>())
        out << fmt::format(" hinge ({:.3f} {:.3f} {:.3f}) axis ({} {} {}) to {} motor {} {} {}", h->anchor.x,
                           h->anchor.y, h->anchor.z, h->axis.x, h->axis.y, h->axis.z, Name(h->connectedBody.Get()),
                           h->useMotor, h->motor.targetVelocity, h->motor.force);
    for (const auto* f : go->GetComponents<FixedJoint>())
        out << fmt::format(" fixed ({:.3f} {:.3f} {:.3f}) to {}", f->anchor.x, f->anchor.y, f->anchor.z,
                           Name(f->connectedBody.Get()));
    for (const auto* w : go->GetComponents<WaterObject>())
        out << fmt::format(" water {} {} {} {} {}", w->slamForceCoefficient, w->suctionForceCoefficient,
                           w->convexifyMesh, w->simplifyMesh, w->targetTriangleCount);
    if (go->GetComponent<MassFromVolume>()) out << " massFromVolume";
    if (const auto* f = go->GetComponent<Game::FloatObject>()) out << " float " << f->fluidDensityCoefficient;
    out << "\n";
    // Children follow their parent in sibling order, so a reordered child changes the text as
    // well.
    for (size_t i = 0; i < go->transform()->childCount(); ++i)
        out << Describe(go->transform()->GetChild(i)->gameObject());
    return out.str();
}

// The fixture level copied where the tool may write it.
class LevelAuthoringTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsole(false);
        fs::copy(fs::path(std::getenv("ONDREL_SOURCE_DIR")) / "tests/levels/fixtures", root,
                 fs::copy_options::recursive);
    }

    // The raw file, for checks that the tool left it character for character the same; Stored only
    // shows what the loaded tree amounts to.
    std::string Text() const {
        std::ifstream in(root / Key);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The level as stored, loaded the way the game loads it.
    std::string Stored() const {
        AssetKeys::SetContentRoot(root);
        Game::ContentTypes::RegisterAll();
        ProjectSettings::Load();
        const AssetLoad<GameObject> load = Assets::Load(Key);
        // The description is taken before UnloadAll, because the string has to outlive the tree it
        // was made from.
        const std::string text = Describe(load.asset);
        Assets::UnloadAll();
        ProjectSettings::Reset();
        return text;
    }
    // The level with Initialize run on its mechanisms in memory: what the stored level must match.
    std::string InitializedInMemory() const {
        AssetKeys::SetContentRoot(root);
        Game::ContentTypes::RegisterAll();
        ProjectSettings::Load();
        // The cache is emptied before the load, so that Initialize does not start from entries
        // left by an earlier one.
        ComponentCache::Clear();
        const AssetLoad<GameObject> load = Assets::Load(Key);
        // Only the first Rotate and the first RotateLink are initialized, which is enough for a
        // fixture in which Author reports two mechanisms.
        load.asset->GetComponentInChildren<Game::Rotate>(true)->Initialize();
        load.asset->GetComponentInChildren<Game::RotateLink>(true)->Initialize();
        const std::string text = Describe(load.asset);
        Assets::UnloadAll();
        ProjectSettings::Reset();
        return text;
    }

    TestSupport::TempDir temp{"level-authoring"};
    // Must stay declared after temp: members are initialized in declaration order, and this one
    // reads temp's path.
    fs::path root = temp.path();
};

TEST_F(LevelAuthoringTest, TheStoredLevelHasTheJointsInitializeMakesAndASecondRunChangesNothing) {
    // Taken before Author writes, while the file still holds the level without the tool's changes.
    // Computed later, it would start from the tool's own output.
    const std::string expected = InitializedInMemory();
    const std::vector<std::string> lines = LevelAuthoring(root).Author(Key);
    // One line per mechanism, with the Rotate before the RotateLink.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Rotate on 'Turner': board 'Board' on layer Obstacle, hinge at"), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[0].find("driven at 60 deg/s"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("RotateLink on 'Link': board 'Bridge' on layer Ground"), std::string::npos) << lines[1];

    const std::string stored = Stored();
    EXPECT_EQ(stored, expected);
    // The parts that matter, spelled out: the driven hinge and the links, the anchor in a nested instance.
    EXPECT_NE(stored.find(
                  "Board layer 9 box 1 body 1 8 hinge (0.500 0.000 0.000) axis (0 0 1) to world motor true 60 9999999"),
              std::string::npos)
        << stored;
    EXPECT_NE(stored.find("Bridge layer 8 box 3 body 4000 0 hinge"), std::string::npos) << stored;
    EXPECT_NE(stored.find("Top layer 0 body 1 0 fixed (0.000 0.000 0.000) to Bridge"), std::string::npos) << stored;
    // Matches only the end of the anchor, y 0.000 and z -1.500, and leaves x open.
    EXPECT_NE(stored.find("0.000 -1.500) to Bank"), std::string::npos) << stored;
    // The rest of the file stays as it was written.
    EXPECT_NE(Text().find("\"rotateSpeed\": 60"), std::string::npos);

    // Rebuilt joints take the places of the ones they replace: the file comes out the same.
    const std::string once = Text();
    LevelAuthoring(root).Author(Key);
    EXPECT_EQ(Stored(), expected);
    EXPECT_EQ(Text(), once);
}

TEST_F(LevelAuthoringTest, AMechanismWithoutItsBoardIsNamedAndNothingIsWritten) {
    std::string text = Text();
    // If the fixture no longer contains this exact text, find returns npos and replace throws
    // out_of_range, so the test fails instead of passing on an unchanged level.
    text.replace(text.find("\"board\": {\"ref\": \"board\"}, "),
                 std::string("\"board\": {\"ref\": \"board\"}, ").size(), "");
    // The temporary stream closes at the end of the statement, so the edited level is on disk
    // before Author reads it.
    std::ofstream(root / Key) << text;
    try {
        LevelAuthoring(root).Author(Key);
        // Reached only when Author did not throw.
        ADD_FAILURE() << "authored";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Rotate on 'Turner' has no board");
    }
    EXPECT_EQ(Text(), text);
}

// A level whose boards or anchors changed after the authoring step would play with stale joints.
TEST(LevelContentTest, EveryLevelWithHingedBoardsIsStoredAsItsAuthoringStepLeavesIt) {
    Log::SetConsole(false);
    const fs::path root = std::getenv("ONDREL_SOURCE_DIR");
    AssetKeys::SetContentRoot(root);
    Game::ContentTypes::RegisterAll();
    ProjectSettings::Load();
    int levels = 0;
    for (int n = 0; n <= Game::Game::LastLevel; ++n) {
        const std::string key = Game::Game::LevelKey(n);
        std::ifstream in(root / key);
        const std::string text(std::istreambuf_iterator<char>(in), {});
        // The closing quote keeps "Rotate" from matching "RotateLink", hence the two searches. A
        // file that cannot be opened reads as empty text and is skipped here too.
        if (text.find("\"Rotate\"") == std::string::npos && text.find("\"RotateLink\"") == std::string::npos) continue;
        SCOPED_TRACE(key);
        {
            const AssetLoad<GameObject> load = Assets::Load(key);
            // Described before Initialize runs on the same tree: on an authored level, running it
            // again must change nothing.
            const std::string stored = Describe(load.asset);
            ComponentCache::Clear();
            for (Game::Rotate* r : load.asset->GetComponentsInChildren<Game::Rotate>(true)) r->Initialize();
            for (Game::RotateLink* l : load.asset->GetComponentsInChildren<Game::RotateLink>(true)) l->Initialize();
            EXPECT_EQ(Describe(load.asset), stored) << "run ondrel-levels author --level " << n;
            Assets::UnloadAll();
        }
        ++levels;
    }
    ProjectSettings::Reset();
    // Guards against a search that matches no level, which would let the loop pass without
    // comparing anything.
    EXPECT_GE(levels, 1);
}

}  // namespace
}  // namespace Ondrel::Tools
