#include "domain/RemoteConfigJson.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>

namespace Ondrel::Domain {

using nlohmann::json;

json RemoteConfigJson::Object(const std::string& text, const char* record) {
    json j;
    try {
        j = json::parse(text);
    } catch (const std::exception& e) {
        throw std::runtime_error(fmt::format("{}: the value is not JSON: {}", record, e.what()));
    }
    if (!j.is_object()) throw std::runtime_error(fmt::format("{}: the value is not a JSON object", record));
    return j;
}

int32_t RemoteConfigJson::Int(const json& object, const char* member, const char* record) {
    auto it = object.find(member);
    if (it == object.end() || it->is_null()) return 0;
    if (it->is_number_integer() || it->is_number_unsigned()) {
        const auto v = it->get<int64_t>();
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
            return static_cast<int32_t>(v);
    } else if (it->is_number_float()) {
        const double v = it->get<double>();
        if (v == std::floor(v) && v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
            return static_cast<int32_t>(v);
    }
    throw std::runtime_error(fmt::format("{}.{}: {} is not a 32-bit whole number", record, member, it->dump()));
}

float RemoteConfigJson::Float(const json& object, const char* member, const char* record) {
    auto it = object.find(member);
    if (it == object.end() || it->is_null()) return 0.0f;
    if (!it->is_number())
        throw std::runtime_error(fmt::format("{}.{}: {} is not a number", record, member, it->dump()));
    return it->get<float>();
}

std::string RemoteConfigJson::Text(const json& object, const char* member, const char* record) {
    auto it = object.find(member);
    if (it == object.end() || it->is_null()) return {};
    if (!it->is_string()) throw std::runtime_error(fmt::format("{}.{}: {} is not text", record, member, it->dump()));
    return it->get<std::string>();
}

}  // namespace Ondrel::Domain
