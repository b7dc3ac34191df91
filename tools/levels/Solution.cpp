/*
 * Turns the JSON text of a stored solution into a Solution, checking each field it reads. Load
 * reads a file and hands its text to Parse, which parses it and passes the document to Read. A
 * missing optional field keeps the default of Solution, while a wrong type or range ends in a
 * runtime_error naming the source and the place in the document. Keys it does not know are
 * ignored.
 */
#include "tools/levels/Solution.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/json/JsonText.h"

namespace Ondrel::Tools {

using nlohmann::json;

namespace {

// Builds messages such as "a.json: /drops/2: expected ...". As it never returns, callers need no
// return value after it, as in the catch blocks of Parse.
[[noreturn]] void Fail(const std::string& source, const std::string& path, const std::string& problem) {
    throw std::runtime_error(source + ": " + path + ": " + problem);
}

// The fallback stands in only for an absent key; a key present with null is refused as not a
// number.
double Number(const json& doc, const char* name, double fallback, const std::string& source) {
    if (!doc.contains(name)) return fallback;
    const json& v = doc[name];
    if (!v.is_number()) Fail(source, std::string("/") + name, "expected a number, found " + std::string(v.type_name()));
    double d = 0;
    if (!Engine::JsonText::ToDouble(v, d)) Fail(source, std::string("/") + name, "the number is out of range");
    return d;
}

// Declared ahead because Parse calls it before its definition further down.
Solution Read(const json& doc, const std::string& source);

}  // namespace

// Levels count from 0 here, so level 0 gives a name ending in GameLevel_0.json, while the session
// prints it as level 1.
std::string Solution::Key(int level) {
    return "Assets/Ondrel/Levels/Solutions/GameLevel_" + std::to_string(level) + ".json";
}

Solution Solution::Load(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

// Syntax errors and errors from reading the values are caught apart. The errors Read raises
// through Fail are not json exceptions, so they pass the second catch with their exact path
// intact.
Solution Solution::Parse(const std::string& text, const std::string& source) {
    json doc;
    try {
        doc = Engine::JsonText::Parse(text);
    } catch (const Engine::JsonTextError& e) {
        Fail(source, "/", std::string("not valid JSON: ") + e.what());
    }
    try {
        return Read(doc, source);
    } catch (const json::exception& e) {
        Fail(source, "/", Engine::JsonText::Describe(e));
    }
}

namespace {

Solution Read(const json& doc, const std::string& source) {
    if (!doc.is_object()) Fail(source, "/", "expected an object");
    Solution s;
    if (!doc.contains("level") || !doc["level"].is_number_integer()) Fail(source, "/level", "expected a whole number");
    int64_t level = 0;
    // The upper bound keeps the cast to int below lossless.
    if (!Engine::JsonText::ToInt(doc["level"], 0, INT32_MAX, level))
        Fail(source, "/level", "level " + Engine::JsonText::Excerpt(doc["level"]) + " is out of range");
    s.level = static_cast<int>(level);
    if (!doc.contains("drops") || !doc["drops"].is_array()) Fail(source, "/drops", "expected an array of [x, y]");
    const json& drops = doc["drops"];
    for (size_t i = 0; i < drops.size(); ++i) {
        // The size is tested before d[0] and d[1] are touched. An empty drops array is accepted
        // and gives a solution without drops.
        const json& d = drops[i];
        float x = 0, y = 0;
        if (!d.is_array() || d.size() != 2 || !Engine::JsonText::ToFloat(d[0], x) ||
            !Engine::JsonText::ToFloat(d[1], y))
            Fail(source, "/drops/" + std::to_string(i),
                 "expected [x, y] of numbers in float range, found " + Engine::JsonText::Excerpt(d));
        // File order is kept, as the index of a drop is what the player code receives along with
        // its point.
        s.drops.emplace_back(x, y);
    }
    s.motorDelaySeconds = Number(doc, "motorDelaySeconds", s.motorDelaySeconds, source);
    s.timeoutSeconds = Number(doc, "timeoutSeconds", s.timeoutSeconds, source);
    // A delay of zero is fine, but the timeout must leave time to drive: the session turns it into
    // frames, so 10 s becomes 600 frames of 1/60 s.
    if (s.motorDelaySeconds < 0) Fail(source, "/motorDelaySeconds", "must not be negative");
    if (s.timeoutSeconds <= 0) Fail(source, "/timeoutSeconds", "must be positive");
    if (doc.contains("expectStars")) {
        if (!doc["expectStars"].is_number_integer()) Fail(source, "/expectStars", "expected a whole number");
        int64_t stars = -1;
        if (!Engine::JsonText::ToInt(doc["expectStars"], 0, 3, stars)) Fail(source, "/expectStars", "must be 0 to 3");
        s.expectStars = static_cast<int>(stars);
    }
    if (doc.contains("teaches")) {
        const json& t = doc["teaches"];
        if (!t.is_array()) Fail(source, "/teaches", "expected an array of mechanism names");
        for (size_t i = 0; i < t.size(); ++i) {
            // One unknown name rejects the whole solution: ["bomb", 3] fails at /teaches/1.
            // Repeated names are kept as they are.
            const bool known = t[i].is_string() && (t[i] == "bomb" || t[i] == "hinge" || t[i] == "platform");
            if (!known)
                Fail(source, "/teaches/" + std::to_string(i),
                     "expected \"bomb\", \"hinge\" or \"platform\", found " + Engine::JsonText::Excerpt(t[i]));
            s.teaches.push_back(t[i].get<std::string>());
        }
    }
    if (doc.contains("timing")) {
        if (!doc["timing"].is_boolean()) Fail(source, "/timing", "expected true or false");
        s.timing = doc["timing"].get<bool>();
    }
    return s;
}

}  // namespace

}  // namespace Ondrel::Tools
