/*
 * Loads a set of broken prefab files and checks that each one fails with a precise message and
 * leaves nothing behind. The table pairs a file with its expected error, and the parameterised
 * test turns every row into a test of its own with a fresh fixture. After the failure it compares
 * the object count of the cache's holding scene with the count taken before the load. A separate
 * test sends one of the files through the callback form, where the error arrives in the result and
 * in the log instead of as an exception.
 */
#include <gtest/gtest.h>

#include "AssetsFixture.h"
#include "engine/assets/AssetCache.h"
#include "engine/core/Log.h"

using namespace Engine;

namespace AssetsTest {
namespace {

struct BadCase {
    // The name below Assets/Bad/ without the .prefab ending. It also serves as the name of the
    // generated test, so it must be unique in the table.
    const char* file;
    const char* error;  // the whole message, or its start for parser messages
};

// Each message names the file, the JSON path and the problem.
const BadCase cases[] = {
    {"malformed", "Assets/Bad/malformed.prefab: malformed JSON: line 3, column 1: syntax error"},
    {"unknown-type", "Assets/Bad/unknown-type.prefab at /components/0/type: unknown component type 'Nope'"},
    {"unknown-field", "Assets/Bad/unknown-field.prefab at /components/0/fields/hpp: unknown field 'hpp' of Probe"},
    {"mistyped-field",
     "Assets/Bad/mistyped-field.prefab at /components/0/fields/hp: expected a whole number, got string"},
    {"short-vector",
     "Assets/Bad/short-vector.prefab at /components/0/fields/v3: expected a vector3 of 3 numbers, got 2"},
    {"dangling-ref",
     "Assets/Bad/dangling-ref.prefab at /components/0/fields/target: dangling reference: no object 'ghost' in this "
     "file"},
    {"ref-without-component",
     "Assets/Bad/ref-without-component.prefab at /components/0/fields/buddy: object 'x' has no Probe"},
    {"missing-nested",
     "Assets/Bad/missing-nested.prefab at /children/0/prefab: asset 'Assets/Test/Nope.prefab': missing asset: no such "
     "file "
     "below the content root"},
    {"broken-nested", "Assets/Bad/malformed.prefab: malformed JSON"},
    {"self", "Assets/Bad/self.prefab at /children/0/prefab: prefab 'Assets/Bad/self.prefab' contains itself"},
    {"unknown-layer", "Assets/Bad/unknown-layer.prefab at /layer: unknown layer 'Lava'"},
    {"bad-enum",
     "Assets/Bad/bad-enum.prefab at /components/0/fields/anchors/1/kind: expected a JointKind (Hinge, Fixed), got "
     "\"Ball\""},
    {"bad-override-path",
     "Assets/Bad/bad-override-path.prefab at /children/0/overrides/Nope: no object 'Nope' in prefab "
     "'Assets/Test/Board.prefab'"},
    {"missing-sound",
     "Assets/Bad/missing-sound.prefab at /components/0/fields/sound: asset 'Assets/Test/none.wav': missing asset: no "
     "such "
     "file below the content root"},
    {"twice-overridden",
     "Assets/Bad/twice-overridden.prefab at /children/0/overrides//components/Probe#0: component Probe#0 of 'Board' "
     "already has "
     "its fields set in this file"},
    {"broken-tint",
     "Assets/Bad/broken-tint.prefab at /components/0/fields/tint: tint 'Assets/Test/broken.tint': expected a whole "
     "number"},
    {"missing-tint",
     "Assets/Bad/missing-tint.prefab at /components/0/fields/tint: tint 'Assets/Test/none.tint': missing asset: no "
     "such file "
     "below the content root"},
    {"unknown-key", "Assets/Bad/unknown-key.prefab at /children/0/colour: unknown key 'colour' of an object"},
    {"key-outside",
     "Assets/Bad/key-outside.prefab at /components/0/fields/templ/asset: asset '../outside.prefab': asset key leaves "
     "the "
     "content root ('..')"},
};

class BadContentTest : public AssetsFixture, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadContentTest, FailsWithOneClearErrorAndLeavesNothingBuilt) {
    const std::string key = std::string("Assets/Bad/") + GetParam().file + ".prefab";
    Scene& holding = AssetCache::Instance().holdingScene();
    // Taken before the load, because the holding scene belongs to the shared cache and need not be
    // empty when a test starts.
    const size_t prototypes = holding.objectCount();
    try {
        Assets::Load(key);
        FAIL() << "loaded " << key;
    } catch (const ContentError& e) {
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test. The row "broken-nested" relies on it: its text stops after "malformed
        // JSON", while the real message goes on with the line and column.
        EXPECT_EQ(std::string(e.what()).rfind(GetParam().error, 0), 0u) << e.what();
    }
    // A template that loaded before the failure, such as a nested one, must be let go as well, so
    // the count is zero and not merely free of the bad key.
    EXPECT_EQ(Assets::LoadedCount(), 0u);
    EXPECT_EQ(holding.objectCount(), prototypes);
    EXPECT_EQ(scene.objectCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Files, BadContentTest, ::testing::ValuesIn(cases), [](const auto& info) {
    std::string name = info.param.file;
    // GoogleTest accepts only letters, digits and underscores in these names, so "unknown-type"
    // becomes "unknown_type".
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
});

// Kept apart from BadContentTest, whose tests need a parameter and would otherwise run once per
// row.
class BadContentAsyncTest : public AssetsFixture {};

// The asynchronous form reports the same error once and keeps the program running.
TEST_F(BadContentAsyncTest, CallbackReceivesTheErrorAndLogItOnce) {
    // The capture starts before the load, so an error logged at any point up to the callback is
    // counted.
    LogCapture log;
    bool called = false;
    AssetLoad<GameObject> result;
    Assets::LoadAssetAsync<GameObject>("Assets/Bad/unknown-type.prefab", [&](const AssetLoad<GameObject>& r) {
        called = true;
        result = r;
    });
    // Waits for the flag and not for an asset, since a failed load delivers a result whose asset
    // stays null.
    ASSERT_TRUE(TestSupport::TickUntil(
        scene, [&] { return called; }, 60));
    EXPECT_EQ(result.asset, nullptr);
    EXPECT_FALSE(result.handle.IsValid());
    EXPECT_NE(result.error.find("unknown component type 'Nope'"), std::string::npos);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_EQ(Assets::LoadedCount(), 0u);
}

}  // namespace
}  // namespace AssetsTest
