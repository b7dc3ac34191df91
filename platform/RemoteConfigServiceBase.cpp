/*
 * Keeps two maps, defaults and fetched values, and looks a key up in the fetched ones first. A
 * fetch may end on any thread, so its callback changes nothing itself and posts the update to the
 * main thread. Posted steps hold a weak reference to the alive flag, which lets them outlive the
 * service.
 */
#include "platform/RemoteConfigServiceBase.h"

#include "engine/core/MainThread.h"

namespace Ondrel::Platform {

RemoteConfigServiceBase::RemoteConfigServiceBase(std::string url, double timeoutSeconds)
    : _url(std::move(url)), _timeoutSeconds(timeoutSeconds > 0 ? timeoutSeconds : 10.0) {}

RemoteConfigServiceBase::~RemoteConfigServiceBase() { DropContinuations(); }

void RemoteConfigServiceBase::SetDefaults(std::map<std::string, std::string> defaults,
                                          RemoteContinuation onMainThread) {
    // The defaults can be read at once; only the continuation waits for the main thread.
    _defaults = std::move(defaults);
    std::weak_ptr<bool> alive = _alive;
    Engine::MainThread::Post([alive, c = std::move(onMainThread)] {
        if (auto a = alive.lock(); a && *a && c) c({true, false, {}});
    });
}

void RemoteConfigServiceBase::FetchAndActivate(RemoteContinuation onMainThread) {
    std::weak_ptr<bool> alive = _alive;
    // Posted even where the fetch ends on the main thread, so the continuation always runs at
    // the same stage of a frame.
    FetchEnd end = [this, alive, c = std::move(onMainThread)](RemoteResult r,
                                                              std::map<std::string, std::string> values) {
        Engine::MainThread::Post([this, alive, c, r = std::move(r), values = std::move(values)]() mutable {
            auto a = alive.lock();
            // Both tests matter: DropContinuations sets the flag to false while the service still
            // exists, and later the flag itself is gone. `this` may be used only past this point.
            if (!a || !*a) return;
            if (r.ok) {
                // Compared before the move replaces the old map. The replacement is whole, so a
                // key absent from the new document falls back to its default.
                r.activated = values != _active;
                _active = std::move(values);
            }
            if (c) c(r);
        });
    };
    if (_url.empty()) {
        end({false, false, "no remote-config URL is set"}, {});
        return;
    }
    StartFetch(std::move(end));
}

RemoteValue RemoteConfigServiceBase::GetValue(const std::string& key) const {
    // A fetched value wins even when its text is empty.
    if (auto it = _active.find(key); it != _active.end()) return {it->second, RemoteValue::Source::Remote};
    if (auto it = _defaults.find(key); it != _defaults.end()) return {it->second, RemoteValue::Source::Default};
    return {};
}

}  // namespace Ondrel::Platform
