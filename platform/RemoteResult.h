#pragma once
#include <functional>
#include <string>

namespace Ondrel::Platform {

// How an asynchronous step of the remote-config service ended.
struct RemoteResult {
    bool ok = false;
    bool activated = false;  // fetch and activate: new remote values took effect
    std::string error;       // what went wrong, when not ok
};

using RemoteContinuation = std::function<void(const RemoteResult&)>;

}  // namespace Ondrel::Platform
