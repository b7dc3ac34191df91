/*
 * Parses JSON text under a nesting limit, reports failures with line and column, and converts
 * parsed numbers with range checks. Parse and ParseOrdered share ParseBounded, which drives the
 * library's SAX interface with BoundedParser; that class builds the value, counts open brackets
 * and records the first failure instead of throwing. ParseBounded then turns the recorded state
 * into a JsonTextError. The number helpers work on values already parsed and write their output
 * only on success.
 */
#include "engine/json/JsonText.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace Engine {

namespace {

// Line and column (1-based) of the byte at `offset`.
std::pair<size_t, size_t> Place(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    size_t line = 1, lineStart = 0;
    for (size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return {line, offset - lineStart + 1};
}

// Offset of the bracket that opens level `depth` + 1, outside strings; text.size() if none.
size_t FirstTooDeep(std::string_view text, int depth) {
    // The SAX bracket callbacks carry no position, so the text is scanned again to find the place.
    // With depth 2, "[[[" gives offset 2.
    int level = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++level > depth) return i;
        } else if (c == '}' || c == ']') {
            --level;
        }
    }
    return text.size();
}

// The library's message without its "[json.exception.x.n] " prefix and its own place, which the
// error gives as line and column of its own.
std::string Bare(std::string what) {
    if (const size_t close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
        what = what.substr(close + 2);
    if (what.rfind("parse error", 0) == 0)
        if (const size_t colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
    return what;
}

// Builds the value as the library's own parser does, and stops at the first bracket too deep.
template <typename BasicJson>
class BoundedParser : public nlohmann::detail::json_sax_dom_parser<BasicJson> {
    using Base = nlohmann::detail::json_sax_dom_parser<BasicJson>;

public:
    // The false turns off the base class's exceptions, so a failure ends the parse with a false
    // result and can be inspected afterwards.
    BoundedParser(BasicJson& root, int maxDepth) : Base(root, false), _maxDepth(maxDepth) {}

    // These hide the base class's functions rather than override them; it works because sax_parse
    // is a template that calls the handler by its concrete type. Objects and arrays share one
    // depth counter.
    bool start_object(std::size_t n) { return Enter() && Base::start_object(n); }
    bool start_array(std::size_t n) { return Enter() && Base::start_array(n); }
    bool end_object() {
        --_depth;
        return Base::end_object();
    }
    bool end_array() {
        --_depth;
        return Base::end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& ex) {
        _failed = true;
        _position = position;
        _message = Bare(ex.what());
        // The library numbers its out_of_range errors from 400 to 499; a number that overflows a
        // double arrives here as one of them.
        _rangeError = ex.id >= 400 && ex.id < 500;
        return Base::parse_error(position, token, ex);
    }

    bool tooDeep() const { return _tooDeep; }
    bool failed() const { return _failed; }
    bool rangeError() const { return _rangeError; }
    size_t position() const { return _position; }
    const std::string& message() const { return _message; }

private:
    // Returning false makes the library stop without calling parse_error, so tooDeep and failed
    // are separate flags. With a limit of 100, the 101st open bracket is refused.
    bool Enter() {
        if (++_depth <= _maxDepth) return true;
        _tooDeep = true;
        return false;
    }
    int _maxDepth;
    int _depth = 0;
    bool _tooDeep = false;
    bool _failed = false;
    bool _rangeError = false;
    size_t _position = 0;
    std::string _message;
};

template <typename BasicJson>
BasicJson ParseBounded(std::string_view text, int maxDepth) {
    BasicJson root;
    BoundedParser<BasicJson> sax(root, maxDepth);
    // sax_parse is strict by default: anything but whitespace after the value is an error.
    const bool ok = BasicJson::sax_parse(text.begin(), text.end(), &sax);
    // Tested before the general failure, because ok is false here too and the error would
    // otherwise be reported as bad syntax.
    if (sax.tooDeep()) {
        const auto [line, column] = Place(text, FirstTooDeep(text, maxDepth));
        throw JsonTextError(JsonTextError::Kind::TooDeep, line, column,
                            fmt::format("nested deeper than {} levels", maxDepth));
    }
    if (sax.failed() || !ok) {
        // The library counts the byte it stopped at, so the place is the byte before it.
        const size_t at = sax.position() ? sax.position() - 1 : 0;
        const auto [line, column] = Place(text, at);
        throw JsonTextError(sax.rangeError() ? JsonTextError::Kind::NumberRange : JsonTextError::Kind::Syntax, line,
                            column, sax.failed() ? sax.message() : "not valid JSON");
    }
    return root;
}

template <typename BasicJson>
std::string ExcerptOf(const BasicJson& value, size_t maxChars) {
    // Writes compact text, and replaces invalid UTF-8 where the default handler would throw; an
    // excerpt is often wanted while reporting another error.
    std::string text = value.dump(-1, ' ', false, BasicJson::error_handler_t::replace);
    // The dots count towards the limit: with 60, a longer text keeps its first 57 bytes.
    if (text.size() > maxChars) text = text.substr(0, maxChars > 3 ? maxChars - 3 : 0) + "...";
    return text;
}

}  // namespace

// The base class is initialised first, so problem is still whole when the message is built; only
// the last member moves from it.
JsonTextError::JsonTextError(Kind kind, size_t line, size_t column, std::string problem)
    : std::runtime_error(line ? fmt::format("line {}, column {}: {}", line, column, problem) : problem),
      _kind(kind),
      _line(line),
      _column(column),
      _problem(std::move(problem)) {}

std::string JsonTextError::Where() const { return _line ? fmt::format("line {}, column {}", _line, _column) : ""; }

std::string JsonTextError::KindText() const {
    switch (_kind) {
        case Kind::Syntax:
            return "not valid JSON";
        case Kind::NumberRange:
            return "a number is out of range";
        case Kind::TooDeep:
            // ParseBounded's text for this kind holds only the level limit, so it can be shown,
            // whereas a syntax message may quote what was read.
            return _problem;
        case Kind::Other:
            break;
    }
    return "cannot be read as JSON";
}

nlohmann::json JsonText::Parse(std::string_view text, int maxDepth) {
    return ParseBounded<nlohmann::json>(text, maxDepth);
}

// Same checks as Parse, but the members of an object keep the order of the text.
nlohmann::ordered_json JsonText::ParseOrdered(std::string_view text, int maxDepth) {
    return ParseBounded<nlohmann::ordered_json>(text, maxDepth);
}

std::string JsonText::Excerpt(const nlohmann::json& value, size_t maxChars) { return ExcerptOf(value, maxChars); }
std::string JsonText::Excerpt(const nlohmann::ordered_json& value, size_t maxChars) {
    return ExcerptOf(value, maxChars);
}

std::string JsonText::Describe(const nlohmann::json::exception& e) { return Bare(e.what()); }

// Booleans and numeric strings are not numbers here. An integer beyond 2^53 may be rounded.
bool JsonText::ToDouble(const nlohmann::json& v, double& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    if (!std::isfinite(d)) return false;
    out = d;
    return true;
}

bool JsonText::ToFloat(const nlohmann::json& v, float& out) {
    double d = 0;
    // Checked before the cast, since converting a double outside float's range is undefined: 1e39
    // fails, while 1e-50 passes and becomes 0.
    if (!ToDouble(v, d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}

bool JsonText::ToInt(const nlohmann::json& v, int64_t lo, int64_t hi, int64_t& out) {
    int64_t n = 0;
    // Has to come first: is_number_integer is also true for unsigned values, and reading one above
    // the int64_t maximum as signed would wrap to a negative number.
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
        n = static_cast<int64_t>(u);
    } else if (v.is_number_integer()) {
        n = v.get<int64_t>();
    } else if (v.is_number_float()) {
        // Whole numbers written as floats are accepted: 1e3 gives 1000, 2.5 fails.
        const double d = v.get<double>();
        // Whole and within what a 64-bit integer holds (2^63 itself does not fit).
        if (!std::isfinite(d) || d != std::floor(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
            return false;
        n = static_cast<int64_t>(d);
    } else {
        return false;
    }
    // Both bounds are inclusive.
    if (n < lo || n > hi) return false;
    out = n;
    return true;
}

}  // namespace Engine
