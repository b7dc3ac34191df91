#pragma once
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/RemoteConfigServiceBase.h"

namespace Ondrel::Platform {

// Ends a transfer in flight from another thread, at once rather than at its timeout.
class FetchCancel {
public:
    void Cancel();
    bool canceled();

    // For the transfer: the handle a cancel wakes while it runs; false when already cancelled.
    bool Attach(void* multiHandle);
    void Detach();

private:
    std::mutex _mutex;
    bool _canceled = false;
    void* _waiting = nullptr;  // the transfer's multi handle while it runs, to wake it
};

// Fetches one JSON object from a URL (file://, http:// or https://, through libcurl) on a
// worker thread, bounded by a timeout. Each member becomes a value: strings as they stand, other
// JSON values as their compact text. No URL, no answer, an HTTP error or a document that is not
// a JSON object fails the fetch and leaves the values as they were. Continuations are posted to
// the main thread.
class LocalRemoteConfigService final : public RemoteConfigServiceBase {
public:
    LocalRemoteConfigService(std::string url, double timeoutSeconds);
    // Cancels a fetch still running and waits for its thread; its continuation is dropped.
    ~LocalRemoteConfigService() override;

    // Blocks until every fetch started so far has ended and posted its continuation, which the
    // next frame runs (tests; a frame loop never waits here).
    void WaitForFetches();

    // Fetches and parses a document, on the calling thread. Throws std::runtime_error with the
    // reason, also when `cancel` was cancelled before or during the transfer.
    static std::map<std::string, std::string> FetchDocument(const std::string& url, double timeoutSeconds,
                                                            FetchCancel* cancel = nullptr);
    // The values of a fetched document: a JSON object of key -> value, values that are not text
    // kept as their JSON. Throws std::runtime_error with the reason.
    static std::map<std::string, std::string> ParseDocument(const std::string& body);

private:
    void StartFetch(FetchEnd end) override;

    struct Fetch {
        std::thread thread;
        std::shared_ptr<FetchCancel> cancel;
        std::shared_ptr<std::atomic<bool>> ended;
    };
    std::vector<Fetch> _fetches;
};

}  // namespace Ondrel::Platform
