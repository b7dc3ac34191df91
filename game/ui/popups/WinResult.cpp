/*
 * Packs the win result into a map of boxed numbers and reads it back without throwing on wrong
 * data. Make boxes the time as float and the other two as int32_t; Number accepts further types
 * too and hands them all back as double.
 */
#include "game/ui/popups/WinResult.h"

#include <fmt/format.h>

namespace Ondrel::Game::UI::Popups {

namespace {
// The pointer form of any_cast matches the exact type and gives null on a mismatch, so Number can
// try one type after another.
template <typename T>
bool Take(const std::any& value, double& out) {
    if (const T* v = std::any_cast<T>(&value)) {
        out = static_cast<double>(*v);
        return true;
    }
    return false;
}
}  // namespace

WinResultRecord WinResult::Make(float time, int32_t star, int32_t level) {
    return {{TimeKey, time}, {StarKey, star}, {LevelKey, level}};
}

const WinResultRecord* WinResult::From(const std::any& data) { return std::any_cast<WinResultRecord>(&data); }

std::optional<double> WinResult::Number(const WinResultRecord& record, const std::string& key, std::string& problem) {
    auto it = record.find(key);
    if (it == record.end()) {
        problem = fmt::format("the win result has no \"{0}\"", key);
        return std::nullopt;
    }
    double out = 0.0;
    const std::any& v = it->second;
    if (Take<int32_t>(v, out) || Take<float>(v, out) || Take<double>(v, out) || Take<int64_t>(v, out) ||
        Take<uint32_t>(v, out) || Take<int16_t>(v, out) || Take<uint64_t>(v, out))
        return out;
    problem = fmt::format("the win result's \"{0}\" is not a number", key);
    return std::nullopt;
}

}  // namespace Ondrel::Game::UI::Popups
