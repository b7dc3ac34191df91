#pragma once
#include <map>
#include <string>

#include "platform/RemoteResult.h"
#include "platform/RemoteValue.h"

namespace Ondrel::Platform {

// Key/value configuration served from elsewhere. Both asynchronous steps finish away from the
// caller and run their continuation on the main thread.
class IRemoteConfigService {
public:
    virtual ~IRemoteConfigService() = default;
    virtual void SetDefaults(std::map<std::string, std::string> defaults, RemoteContinuation onMainThread) = 0;
    virtual void FetchAndActivate(RemoteContinuation onMainThread) = 0;
    // The activated remote value, else the default, else empty text.
    virtual RemoteValue GetValue(const std::string& key) const = 0;
};

}  // namespace Ondrel::Platform
