#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Engine {

// A document that could not be read: where (line and column, 1-based, or 0 when unknown) and
// what went wrong. what() is "line L, column C: problem".
class JsonTextError : public std::runtime_error {
public:
    enum class Kind { Syntax, NumberRange, TooDeep, Other };
    JsonTextError(Kind kind, size_t line, size_t column, std::string problem);

    Kind kind() const { return _kind; }
    size_t line() const { return _line; }
    size_t column() const { return _column; }
    const std::string& problem() const { return _problem; }
    // "line L, column C", or "" when the place is unknown.
    std::string Where() const;
    // A description that quotes nothing of the text read (for files that hold secrets).
    std::string KindText() const;

private:
    Kind _kind;
    size_t _line;
    size_t _column;
    std::string _problem;
};

// Reading JSON from outside the program (content, settings, scripts, remote documents, saves).
// Every reader goes through Parse, so that no document can be nested deeper than the code that
// walks it can follow, and a number too big for a double is a reported error like any other.
class JsonText {
public:
    // Deeper than every shipped file by far (they stay under 20), shallow enough that any walk
    // over a parsed value stays far from the bottom of a thread's stack.
    static constexpr int MaxDepth = 100;

    // Parses a whole document. Throws JsonTextError.
    static nlohmann::json Parse(std::string_view text, int maxDepth = MaxDepth);
    static nlohmann::ordered_json ParseOrdered(std::string_view text, int maxDepth = MaxDepth);

    // A value for a message: its JSON text, cut to at most `maxChars` characters.
    static std::string Excerpt(const nlohmann::json& value, size_t maxChars = 60);
    static std::string Excerpt(const nlohmann::ordered_json& value, size_t maxChars = 60);

    // The library's message of an error found after parsing (a missing member, a wrong type),
    // without its "[json.exception.type_error.302] " prefix.
    static std::string Describe(const nlohmann::json::exception& e);

    // Numbers from outside, checked: false when `v` is not a number or its value does not fit.
    // A float must be finite and within float range; a whole number must have no fraction and
    // lie in [lo, hi].
    static bool ToFloat(const nlohmann::json& v, float& out);
    static bool ToDouble(const nlohmann::json& v, double& out);
    static bool ToInt(const nlohmann::json& v, int64_t lo, int64_t hi, int64_t& out);
};

}  // namespace Engine
