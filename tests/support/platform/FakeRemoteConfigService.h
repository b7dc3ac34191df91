#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/IRemoteConfigService.h"

namespace Ondrel::Platform {

// Holds continuations until the test finishes them with FinishSetDefaults / FinishFetch.
class FakeRemoteConfigService final : public IRemoteConfigService {
public:
    std::map<std::string, std::string> defaults;
    std::map<std::string, std::string> remote;  // what a successful fetch activates
    int setDefaultsCalls = 0;
    int fetchCalls = 0;

    void SetDefaults(std::map<std::string, std::string> d, RemoteContinuation onMainThread) override;
    void FetchAndActivate(RemoteContinuation onMainThread) override;
    RemoteValue GetValue(const std::string& key) const override;

    void FinishSetDefaults(RemoteResult result = {true, false, {}});
    // A successful result activates `remote`.
    void FinishFetch(RemoteResult result = {true, true, {}});

private:
    RemoteContinuation _pendingDefaults;
    RemoteContinuation _pendingFetch;
    std::map<std::string, std::string> _active;
};

}  // namespace Ondrel::Platform
