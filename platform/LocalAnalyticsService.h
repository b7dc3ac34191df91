#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/IAnalyticsService.h"

namespace Ondrel::Platform {

// Appends one JSON line per event to a file: {"time": "<UTC ISO-8601>", "name": ..., "parameters": {...}}.
// A file that cannot be written is reported once in the log; events are then dropped.
class LocalAnalyticsService final : public IAnalyticsService {
public:
    static constexpr const char* FileName = "analytics.jsonl";

    explicit LocalAnalyticsService(std::filesystem::path file);
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters = {}) override;
    const std::filesystem::path& file() const { return _file; }

private:
    std::filesystem::path _file;
    bool _reported = false;
};

}  // namespace Ondrel::Platform
