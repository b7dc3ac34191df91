#pragma once
#include <any>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace Ondrel::Game::UI::Popups {

// The data the controller hands to the win popup: a text-keyed map of boxed numbers.
using WinResultRecord = std::map<std::string, std::any>;

// Builds and reads the win result record.
class WinResult {
public:
    static constexpr const char* TimeKey = "time";    // float, seconds of the attempt
    static constexpr const char* StarKey = "star";    // int, stars collected
    static constexpr const char* LevelKey = "level";  // int, index of the level just won

    static WinResultRecord Make(float time, int32_t star, int32_t level);
    // The record held by a popup's data; null when the data is something else.
    static const WinResultRecord* From(const std::any& data);
    // The value under `key` as a number, whichever arithmetic type boxes it; empty with `problem`
    // set when the key is missing or its value is not a number.
    static std::optional<double> Number(const WinResultRecord& record, const std::string& key, std::string& problem);
};

}  // namespace Ondrel::Game::UI::Popups
