/*
 * Reads remote-config records under one policy: a missing or null member gives zero or empty text,
 * and a member of the wrong type throws. A record goes through Object first, because the member
 * readers look names up in a JSON object. Each message starts with the record name, followed by
 * the member where one is concerned, so the log entry written by AnalyticsManager tells which
 * value was refused.
 */
#include "domain/RemoteConfigJson.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/json/JsonText.h"

namespace Ondrel::Domain {

using nlohmann::json;

json RemoteConfigJson::Object(const std::string& text, const char* record) {
    json j;
    try {
        j = Engine::JsonText::Parse(text);
    } catch (const Engine::JsonTextError& e) {
        throw std::runtime_error(fmt::format("{}: the value is not JSON: {}", record, e.what()));
    }
    // Valid JSON such as [1] or 5 gets this far but has no named members to read.
    if (!j.is_object()) throw std::runtime_error(fmt::format("{}: the value is not a JSON object", record));
    return j;
}

int32_t RemoteConfigJson::Int(const json& object, const char* member, const char* record) {
    auto it = object.find(member);
    if (it == object.end() || it->is_null()) return 0;
    int64_t v = 0;
    // The limits passed here keep v within int32_t, so the cast below loses nothing.
    if (!Engine::JsonText::ToInt(*it, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v))
        throw std::runtime_error(
            fmt::format("{}.{}: {} is not a 32-bit whole number", record, member, Engine::JsonText::Excerpt(*it)));
    return static_cast<int32_t>(v);
}

float RemoteConfigJson::Float(const json& object, const char* member, const char* record) {
    auto it = object.find(member);
    if (it == object.end() || it->is_null()) return 0.0f;
    // Whole numbers pass too: 1 reads as 1.0, while the text "1" is refused.
    if (!it->is_number())
        throw std::runtime_error(
            fmt::format("{}.{}: {} is not a number", record, member, Engine::JsonText::Excerpt(*it)));
    float v = 0;
    if (!Engine::JsonText::ToFloat(*it, v))
        throw std::runtime_error(
            fmt::format("{}.{}: {} is out of range of a float", record, member, Engine::JsonText::Excerpt(*it)));
    return v;
}

std::string RemoteConfigJson::Text(const json& object, const char* member, const char* record) {
    auto it = object.find(member);
    if (it == object.end() || it->is_null()) return {};
    if (!it->is_string())
        throw std::runtime_error(fmt::format("{}.{}: {} is not text", record, member, Engine::JsonText::Excerpt(*it)));
    return it->get<std::string>();
}

}  // namespace Ondrel::Domain
