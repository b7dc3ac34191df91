/*
 * Stands in for asynchronous remote config: requests are counted and parked, and a test completes
 * them by hand. Values then come from the activated set first, then the defaults.
 */
#include "tests/support/platform/FakeRemoteConfigService.h"

namespace Ondrel::Platform {

void FakeRemoteConfigService::SetDefaults(std::map<std::string, std::string> d, RemoteContinuation onMainThread) {
    ++setDefaultsCalls;
    defaults = std::move(d);
    _pendingDefaults = std::move(onMainThread);
}

void FakeRemoteConfigService::FetchAndActivate(RemoteContinuation onMainThread) {
    ++fetchCalls;
    _pendingFetch = std::move(onMainThread);
}

RemoteValue FakeRemoteConfigService::GetValue(const std::string& key) const {
    if (auto it = _active.find(key); it != _active.end()) return {it->second, RemoteValue::Source::Remote};
    if (auto it = defaults.find(key); it != defaults.end()) return {it->second, RemoteValue::Source::Default};
    return {};
}

void FakeRemoteConfigService::FinishSetDefaults(RemoteResult result) {
    // Moved to a local first, so the continuation may itself call SetDefaults and park a new one.
    if (auto c = std::move(_pendingDefaults)) c(result);
}

void FakeRemoteConfigService::FinishFetch(RemoteResult result) {
    // Activated before the continuation runs, so it already reads the new values.
    if (result.ok) _active = remote;
    if (auto c = std::move(_pendingFetch)) c(result);
}

}  // namespace Ondrel::Platform
