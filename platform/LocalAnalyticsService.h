#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/IAnalyticsService.h"

namespace Ondrel::Platform {

// Appends one JSON line per event to a file: {"time": "<UTC ISO-8601>", "name": ..., "parameters": {...}}.
// A file that cannot be written is reported once in the log; events are then dropped. The file
// stays open between events (each line is flushed as it is written): an event costs one write.
class LocalAnalyticsService final : public IAnalyticsService {
public:
    static constexpr const char* FileName = "analytics.jsonl";

    explicit LocalAnalyticsService(std::filesystem::path file);
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters = {}) override;
    const std::filesystem::path& file() const { return _file; }

private:
    std::filesystem::path _file;
    std::ofstream _out;
    bool _reported = false;
};

}  // namespace Ondrel::Platform
