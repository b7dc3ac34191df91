#pragma once
#include <string>
#include <vector>

#include "platform/AnalyticsParameter.h"

namespace Ondrel::Platform {

// Fire-and-forget event reporting: callers never wait for it nor learn of failures.
class IAnalyticsService {
public:
    virtual ~IAnalyticsService() = default;
    virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters = {}) = 0;
};

}  // namespace Ondrel::Platform
