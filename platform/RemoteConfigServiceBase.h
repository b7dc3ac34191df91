#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/IRemoteConfigService.h"

namespace Ondrel::Platform {

// What every remote-config service does the same way, whatever fetches its document: defaults
// and fetched values, which of them a key reads, and continuations that run on the main thread
// and never after the service is gone. A subclass only starts the fetch of the document.
class RemoteConfigServiceBase : public IRemoteConfigService {
public:
    // Called once per fetch, from any thread, with the outcome and, on success, the values.
    using FetchEnd = std::function<void(RemoteResult, std::map<std::string, std::string>)>;

    void SetDefaults(std::map<std::string, std::string> defaults, RemoteContinuation onMainThread) final;
    // Fails at once (on the next frame) without a URL; otherwise fetches, and on success the
    // document's values replace the active ones (`activated` says whether they changed).
    void FetchAndActivate(RemoteContinuation onMainThread) final;
    RemoteValue GetValue(const std::string& key) const final;

protected:
    // A timeout of zero or less stands for the default of 10 s.
    RemoteConfigServiceBase(std::string url, double timeoutSeconds);
    ~RemoteConfigServiceBase() override;

    // Starts fetching the document at url(); ends by calling `end` exactly once.
    virtual void StartFetch(FetchEnd end) = 0;
    // From here on no continuation runs; a subclass's destructor calls it before it stops its
    // fetches, whose ends are then dropped.
    void DropContinuations() { *_alive = false; }

    const std::string& url() const { return _url; }
    double timeoutSeconds() const { return _timeoutSeconds; }

private:
    std::string _url;
    double _timeoutSeconds;
    std::map<std::string, std::string> _defaults;
    std::map<std::string, std::string> _active;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Ondrel::Platform
