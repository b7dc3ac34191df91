#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "AssetsFixture.h"
#include "engine/assets/AssetCache.h"
#include "engine/assets/ContentError.h"
#include "tests/support/TempDir.h"

using namespace Engine;

namespace AssetsTest {
namespace {

// Content written by the test into a scratch content root: files too large or too deep to keep
// in the tree, and numbers that do not fit the fields they are read into.
class HostileContentTest : public AssetsFixture {
protected:
    void SetUp() override {
        AssetsFixture::SetUp();
        std::filesystem::create_directories(root / "Assets");
        AssetKeys::SetContentRoot(root);
    }
    void TearDown() override { AssetsFixture::TearDown(); }
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(root / "Assets" / name, std::ios::binary) << text;
        return "Assets/" + name;
    }
    // The message of the failed load; nothing of the file stays built.
    std::string LoadError(const std::string& key) {
        const size_t prototypes = AssetCache::Instance().holdingScene().objectCount();
        try {
            Assets::Load(key);
        } catch (const ContentError& e) {
            EXPECT_EQ(AssetCache::Instance().holdingScene().objectCount(), prototypes) << key;
            return e.what();
        }
        ADD_FAILURE() << key << " loaded";
        return {};
    }
    TestSupport::TempDir temp{"hostile"};
    std::filesystem::path root = temp.path();
};

TEST_F(HostileContentTest, DeepDocumentsAndTemplateChainsAreRefusedWithoutRecursing) {
    // 100,000 children each inside the last: once a stack overflow in the template scanner.
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "{\"children\":[";
    deep += "{}";
    for (int i = 0; i < 100000; ++i) deep += "]}";
    EXPECT_EQ(LoadError(Write("Deep.prefab", deep)),
              "Assets/Deep.prefab: malformed JSON: line 1, column 651: nested deeper than 100 levels");

    // Templates naming templates, 40 files deep: each level is one level of recursion.
    for (int i = 0; i < 40; ++i)
        Write("Chain" + std::to_string(i) + ".prefab",
              i == 39 ? "{}" : "{\"children\": [{\"prefab\": \"Assets/Chain" + std::to_string(i + 1) + ".prefab\"}]}");
    EXPECT_NE(LoadError("Assets/Chain0.prefab").find("templates nested deeper than 32 levels"), std::string::npos);
}

TEST_F(HostileContentTest, NumbersOutOfRangeAreRefusedWithTheField) {
    struct Case {
        const char* fields;
        const char* error;
    };
    const Case cases[] = {
        {R"("speed": 1e400)", "Assets/Bad.prefab: malformed JSON: line 1, column 59: number overflow parsing '1e400'"},
        {R"("speed": 1e39)", "at /components/0/fields/speed: number 1e+39 is out of range of a float"},
        {R"("v3": [0, -1e300, 0])", "at /components/0/fields/v3/1: number -1e+300 is out of range of a float"},
        {R"("count": 4294967297)", "at /components/0/fields/count: number 4294967297 is out of range of a 32-bit int"},
        {R"("count": 18446744073709551615)",
         "at /components/0/fields/count: number 18446744073709551615 is out of range of a 32-bit int"},
        {R"("colour32": [256, 0, 0])", "at /components/0/fields/colour32/0: expected a whole number 0-255"},
        {R"("colour32": [4294967297, 0, 0])", "at /components/0/fields/colour32/0: expected a whole number 0-255"},
        {R"("mask": 8589934591)", "at /components/0/fields/mask: layer mask 8589934591 does not fit 32 bits"},
    };
    for (const auto& c : cases) {
        const std::string key =
            Write("Bad.prefab", std::string(R"({"components": [{"type": "Kinds", "fields": {)") + c.fields + "}}]}");
        const std::string error = LoadError(key);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.fields << "\n" << error;
    }
    EXPECT_NE(LoadError(Write("Layer.prefab", R"({"layer": 4294967297})")).find("at /layer: layer number must be 0-31"),
              std::string::npos);
}

}  // namespace
}  // namespace AssetsTest
