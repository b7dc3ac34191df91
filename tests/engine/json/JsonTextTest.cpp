/*
 * Checks how JSON text and numbers are accepted or refused. Parsing reports trouble by throwing a
 * JsonTextError with a kind and a position, whereas the number conversions return false and
 * deliver their value through an out parameter. Most checks run over tables whose entries are
 * named in the failure output.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/json/JsonText.h"

using Engine::JsonText;
using Engine::JsonTextError;
using nlohmann::json;

namespace {

// Arrays inside one another: a depth of 2 gives "[[]]".
std::string Nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

struct BadText {
    const char* name;
    std::string text;
    JsonTextError::Kind kind;
    const char* message;  // the start of what()
};

// Each problem comes with its line and column; none of them crashes or recurses over the text.
TEST(JsonTextTest, RefusesBadDocumentsWithTheirPlace) {
    const BadText cases[] = {
        {"syntax", "{\n  \"a\": tru\n}", JsonTextError::Kind::Syntax, "line 2, column"},
        {"overflow", "{\"a\":\n 1e400}", JsonTextError::Kind::NumberRange, "line 2, column 6: number overflow"},
        {"one too deep", "{\"a\":\n" + Nested(JsonText::MaxDepth) + "}", JsonTextError::Kind::TooDeep,
         "line 2, column 100: nested deeper than 100 levels"},
        {"400,000 deep", Nested(400000), JsonTextError::Kind::TooDeep, "line 1, column 101: nested deeper"},
        {"empty", "", JsonTextError::Kind::Syntax, "line 1, column 1"},
    };
    for (const auto& c : cases) {
        try {
            JsonText::Parse(c.text);
            ADD_FAILURE() << c.name << ": parsed";
        } catch (const JsonTextError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.name << ": " << e.what();
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << c.name << ": " << e.what();
        }
    }
    // The deepest document allowed is read, in both object orders.
    EXPECT_EQ(JsonText::Parse(Nested(JsonText::MaxDepth)).size(), 1u);
    // Here b stays ahead of a; the default json type would sort the keys.
    EXPECT_EQ(JsonText::ParseOrdered("{\"b\":1,\"a\":[2]}").dump(), "{\"b\":1,\"a\":[2]}");
}

TEST(JsonTextTest, NumbersThatDoNotFitAreRefused) {
    float f = 0;
    double d = 0;
    int64_t n = 0;
    EXPECT_TRUE(JsonText::ToFloat(json(1.5), f));
    EXPECT_EQ(f, 1.5f);
    // A float ends near 3.4e38, so this value and the next are refused although a double holds
    // them.
    EXPECT_FALSE(JsonText::ToFloat(json(1e300), f));
    EXPECT_FALSE(JsonText::ToFloat(json(-1e39), f));
    EXPECT_FALSE(JsonText::ToFloat(json("1"), f));
    EXPECT_TRUE(JsonText::ToDouble(json(1e300), d));

    struct IntCase {
        const char* text;
        int64_t lo, hi;
        bool fits;
        int64_t value;
    };
    // Both bounds are inclusive, as the INT32_MIN case shows. 4294967297 is 2^32 + 1, and
    // 9223372036854775808 is one more than INT64_MAX. A fraction is accepted only when it is
    // whole: 7.0 but not 7.5.
    const IntCase ints[] = {
        {"18446744073709551615", INT32_MIN, INT32_MAX, false, 0},  // once read back as -1
        {"4294967297", INT32_MIN, INT32_MAX, false, 0},            // once cut down to 1
        {"9223372036854775808", INT64_MIN, INT64_MAX, false, 0},
        {"-2147483648", INT32_MIN, INT32_MAX, true, INT32_MIN},
        {"7.0", 0, 10, true, 7},
        {"7.5", 0, 10, false, 0},
        {"1e300", INT64_MIN, INT64_MAX, false, 0},
        {"true", 0, 10, false, 0},
    };
    for (const auto& c : ints) {
        // A value no case expects, so a conversion that returns true without writing its result is
        // caught.
        n = -99;
        EXPECT_EQ(JsonText::ToInt(json::parse(c.text), c.lo, c.hi, n), c.fits) << c.text;
        if (c.fits) {
            EXPECT_EQ(n, c.value) << c.text;
        }
    }
}

TEST(JsonTextTest, ExcerptsAreShort) {
    const json big = json(std::string(100000, 'x'));
    // The limit covers the opening quote and the dots too: 1 + 16 + 3 = 20.
    EXPECT_EQ(JsonText::Excerpt(big, 20), "\"xxxxxxxxxxxxxxxx...");
    EXPECT_EQ(JsonText::Excerpt(json(3)), "3");
}

}  // namespace
