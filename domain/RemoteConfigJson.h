#pragma once
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace Ondrel::Domain {

// Reading the members of a remote-config record.
class RemoteConfigJson {
public:
    // Parses `text` as a JSON object; throws std::runtime_error naming `record` otherwise.
    static nlohmann::json Object(const std::string& text, const char* record);
    // The member as an int, 0 when missing; throws when it is not a whole number.
    static int32_t Int(const nlohmann::json& object, const char* member, const char* record);
    static float Float(const nlohmann::json& object, const char* member, const char* record);
    static std::string Text(const nlohmann::json& object, const char* member, const char* record);
};

}  // namespace Ondrel::Domain
