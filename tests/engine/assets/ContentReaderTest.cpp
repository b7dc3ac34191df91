#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/assets/ContentError.h"
#include "engine/assets/ContentReader.h"
#include "tests/support/TempDir.h"

using namespace Engine;

namespace {

// Parsed files are kept for the next load of the same file: what a load returns must still be
// what the file holds now, whatever it held before.
TEST(ContentReaderTest, AFileReadAgainGivesWhatItHoldsNowAfterEveryRewrite) {
    const TestSupport::TempDir root("content-reader");
    auto write = [&](const std::string& text) { std::ofstream(root / "thing.json", std::ios::binary) << text; };
    struct Step {
        const char* text;
        int value;  // 0: the file is malformed
    };
    const Step steps[] = {
        {R"({"value": 1})", 1}, {R"({"value": 1})", 1}, {R"({"value": 2})", 2},  // the same length, another value
        {R"({"value": 2)", 0},  {R"({"value": 1})", 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        write(s.text);
        if (s.value == 0) {
            try {
                ContentReader::ReadJson("thing.json", root.path());
                ADD_FAILURE() << "read a malformed file";
            } catch (const ContentError& e) {
                EXPECT_NE(std::string(e.what()).find("malformed JSON"), std::string::npos) << e.what();
            }
            continue;
        }
        nlohmann::json doc = ContentReader::ReadJson("thing.json", root.path());
        EXPECT_EQ(doc.at("value").get<int>(), s.value);
        // The caller's copy is its own: changing it leaves the next read alone.
        doc["value"] = 99;
        EXPECT_EQ(ContentReader::ReadJson("thing.json", root.path()).at("value").get<int>(), s.value);
    }
}

}  // namespace
