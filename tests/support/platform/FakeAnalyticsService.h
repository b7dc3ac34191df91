/*
 * Stores each event with its own copy of the name and parameters, so a test can check them after
 * the caller's arguments are gone.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/IAnalyticsService.h"

namespace Ondrel::Platform {

// Keeps every logged event in order.
class FakeAnalyticsService final : public IAnalyticsService {
public:
    struct Event {
        std::string name;
        std::vector<AnalyticsParameter> parameters;
    };
    std::vector<Event> events;

    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters = {}) override {
        events.push_back({name, parameters});
    }
};

}  // namespace Ondrel::Platform
