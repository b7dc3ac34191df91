#pragma once
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/IRemoteConfigService.h"

namespace Ondrel::Platform {

// Fetches one JSON object from a URL (file://, http:// or https://, through libcurl) on a
// worker thread, bounded by a timeout. Each member becomes a value: strings as they stand, other
// JSON values as their compact text. No URL, no answer, an HTTP error or a document that is not
// a JSON object fails the fetch and leaves the values as they were. Continuations are posted to
// the main thread.
class LocalRemoteConfigService final : public IRemoteConfigService {
public:
    LocalRemoteConfigService(std::string url, double timeoutSeconds);
    // Waits for a fetch still running (at most its timeout); its continuation is dropped.
    ~LocalRemoteConfigService() override;

    void SetDefaults(std::map<std::string, std::string> defaults, RemoteContinuation onMainThread) override;
    void FetchAndActivate(RemoteContinuation onMainThread) override;
    RemoteValue GetValue(const std::string& key) const override;

    // Blocks until every fetch started so far has ended and posted its continuation, which the
    // next frame runs (tests; a frame loop never waits here).
    void WaitForFetches();

    // Fetches and parses a document, on the calling thread. Throws std::runtime_error with the reason.
    static std::map<std::string, std::string> FetchDocument(const std::string& url, double timeoutSeconds);

private:
    std::string _url;
    double _timeoutSeconds;
    std::map<std::string, std::string> _defaults;
    std::map<std::string, std::string> _active;
    std::vector<std::thread> _workers;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Ondrel::Platform
