/*
 * Turns each event into one line of JSON and appends it to a file that is opened by the first
 * event, not by the constructor. The stream's state decides what follows: a good stream stays
 * open, a failed one is closed so that the next event tries to open it again.
 */
#include "platform/LocalAnalyticsService.h"

#include <chrono>

#include <fmt/chrono.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace Ondrel::Platform {

LocalAnalyticsService::LocalAnalyticsService(std::filesystem::path file) : _file(std::move(file)) {}

void LocalAnalyticsService::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    nlohmann::json params = nlohmann::json::object();
    // A name that occurs twice keeps the later value, because both write the same object key.
    for (const auto& p : parameters) std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    const auto now = std::chrono::system_clock::now();
    const auto seconds = std::chrono::time_point_cast<std::chrono::seconds>(now);
    // The part below one second: 12.345 s splits into 12 and 345, printed as "12.345Z".
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - seconds).count();
    nlohmann::json line = {{"time", fmt::format("{:%Y-%m-%dT%H:%M:%S}.{:03}Z",
                                                fmt::gmtime(std::chrono::system_clock::to_time_t(seconds)), ms)},
                           {"name", name},
                           {"parameters", params}};

    if (!_out.is_open()) {
        _out.clear();
        _out.open(_file, std::ios::app | std::ios::binary);
    }
    // The replace handler swaps invalid UTF-8 for U+FFFD, where the default one would throw.
    if (_out) _out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n' << std::flush;
    if (_out) return;
    _out.close();  // opened again for the next event: the folder may be there by then
    if (!_reported) {
        _reported = true;
        Engine::Log::Warning("analytics: cannot append to '{}'; events are dropped", _file.string());
    }
}

}  // namespace Ondrel::Platform
