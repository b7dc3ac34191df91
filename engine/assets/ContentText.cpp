/*
 * Turns a JSON document into text by one recursive walk. Write first tries to put a value on one
 * line through Inline, and breaks it into one entry per line when it nests too deep or the line
 * gets too wide. Each entry of a broken value goes through Write again, so a wide list can still
 * hold one-line entries.
 */
#include "engine/assets/ContentText.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace Engine {

using ojson = nlohmann::ordered_json;

namespace {

constexpr size_t LineWidth = 100;
constexpr int Indent = 2;

std::string Scalar(const ojson& v) {
    if (!v.is_number_float()) return v.dump();
    const double d = v.get<double>();
    if (!std::isfinite(d)) return "null";
    const float f = static_cast<float>(d);
    // Narrowing to float first is what drops the digits a double adds.
    return f == 0.0f ? "0" : fmt::format("{}", f);  // -0 as 0
}

// Levels of lists and objects: 0 for a plain value, 1 for a vector.
int Depth(const ojson& v) {
    if (!v.is_structured()) return 0;
    int inner = 0;
    for (const ojson& e : v) inner = std::max(inner, Depth(e));
    return inner + 1;
}

std::string Key(const std::string& key) { return ojson(key).dump() + ": "; }

std::string Inline(const ojson& v) {
    if (!v.is_structured()) return Scalar(v);
    const bool array = v.is_array();
    std::string out = array ? "[" : "{";
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (!first) out += ", ";
        first = false;
        if (!array) out += Key(it.key());
        out += Inline(it.value());
    }
    return out + (array ? "]" : "}");
}

// `column` is where the value starts on its line.
void Write(const ojson& v, int indent, size_t column, std::string& out) {
    if (!v.is_structured() || v.empty() || Depth(v) <= 2) {
        std::string line = Inline(v);
        // A trailing comma may follow.
        if (!v.is_structured() || column + line.size() + 1 <= LineWidth) {
            out += line;
            return;
        }
    }
    const bool array = v.is_array();
    out += array ? "[\n" : "{\n";
    const std::string inner(static_cast<size_t>(indent + Indent), ' ');
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (!first) out += ",\n";
        first = false;
        // The key shares the line with its value, so its length counts towards the column passed
        // on.
        std::string lead = inner + (array ? "" : Key(it.key()));
        out += lead;
        Write(it.value(), indent + Indent, lead.size(), out);
    }
    out += "\n" + std::string(static_cast<size_t>(indent), ' ') + (array ? "]" : "}");
}

}  // namespace

std::string ContentText(const ojson& doc) {
    std::string out;
    Write(doc, 0, 0, out);
    return out + "\n";
}

}  // namespace Engine
