#include "tools/levels/Solution.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace Ondrel::Tools {

using nlohmann::json;

namespace {

[[noreturn]] void Fail(const std::string& source, const std::string& path, const std::string& problem) {
    throw std::runtime_error(source + ": " + path + ": " + problem);
}

double Number(const json& doc, const char* name, double fallback, const std::string& source) {
    if (!doc.contains(name)) return fallback;
    const json& v = doc[name];
    if (!v.is_number()) Fail(source, std::string("/") + name, "expected a number, found " + std::string(v.type_name()));
    return v.get<double>();
}

}  // namespace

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

Solution Solution::Parse(const std::string& text, const std::string& source) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        Fail(source, "/", std::string("not valid JSON: ") + e.what());
    }
    if (!doc.is_object()) Fail(source, "/", "expected an object");
    Solution s;
    if (!doc.contains("level") || !doc["level"].is_number_integer()) Fail(source, "/level", "expected a whole number");
    s.level = doc["level"].get<int>();
    if (!doc.contains("drops") || !doc["drops"].is_array()) Fail(source, "/drops", "expected an array of [x, y]");
    const json& drops = doc["drops"];
    for (size_t i = 0; i < drops.size(); ++i) {
        const json& d = drops[i];
        if (!d.is_array() || d.size() != 2 || !d[0].is_number() || !d[1].is_number())
            Fail(source, "/drops/" + std::to_string(i), "expected [x, y], found " + d.dump());
        s.drops.emplace_back(d[0].get<float>(), d[1].get<float>());
    }
    s.motorDelaySeconds = Number(doc, "motorDelaySeconds", s.motorDelaySeconds, source);
    s.timeoutSeconds = Number(doc, "timeoutSeconds", s.timeoutSeconds, source);
    if (s.motorDelaySeconds < 0) Fail(source, "/motorDelaySeconds", "must not be negative");
    if (s.timeoutSeconds <= 0) Fail(source, "/timeoutSeconds", "must be positive");
    if (doc.contains("expectStars")) {
        if (!doc["expectStars"].is_number_integer()) Fail(source, "/expectStars", "expected a whole number");
        s.expectStars = doc["expectStars"].get<int>();
        if (s.expectStars < 0 || s.expectStars > 3) Fail(source, "/expectStars", "must be 0 to 3");
    }
    return s;
}

}  // namespace Ondrel::Tools
