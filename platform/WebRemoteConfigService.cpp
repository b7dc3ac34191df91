// The remote configuration service in the browser: the same class as on desktop, with the
// document fetched by the browser (emscripten's fetch) instead of libcurl. Same timeout, size cap
// and parse rules; the answer arrives on the main thread, as the page has no other.
#include <cstring>
#include <memory>
#include <stdexcept>

#include <emscripten/fetch.h>
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "platform/LocalRemoteConfigService.h"
#include "platform/RemoteDocument.h"

namespace Ondrel::Platform {

namespace {

// One request in flight; owned by the fetch until one of its callbacks ends it.
struct Request {
    std::string url;
    std::function<void(RemoteResult, std::map<std::string, std::string>)> finish;
    bool tooLarge = false;
};

void Finish(emscripten_fetch_t* fetch, RemoteResult r, std::map<std::string, std::string> values) {
    std::unique_ptr<Request> request(static_cast<Request*>(fetch->userData));
    emscripten_fetch_close(fetch);
    request->finish(std::move(r), std::move(values));
}

void OnSuccess(emscripten_fetch_t* fetch) {
    auto* request = static_cast<Request*>(fetch->userData);
    if (fetch->numBytes > MaxRemoteDocumentBytes) {
        Finish(fetch,
               {false, false,
                fmt::format("remote config: fetching the document failed: {} is larger than {} bytes", request->url,
                            MaxRemoteDocumentBytes)},
               {});
        return;
    }
    try {
        auto values = ParseRemoteDocument(std::string_view(fetch->data, static_cast<size_t>(fetch->numBytes)));
        Finish(fetch, {true, false, {}}, std::move(values));
    } catch (const std::exception& e) {
        Finish(fetch, {false, false, e.what()}, {});
    }
}

void OnError(emscripten_fetch_t* fetch) {
    auto* request = static_cast<Request*>(fetch->userData);
    std::string why;
    if (request->tooLarge)
        why = fmt::format("{} is larger than {} bytes", request->url, MaxRemoteDocumentBytes);
    else if (fetch->status == 0)
        // The browser tells a script no more than this: no network, no host, a timeout, or a
        // host whose answer does not allow this page's origin (CORS).
        why =
            fmt::format("no answer from {} (unreachable, timed out, or the host does not allow cross-origin requests)",
                        request->url);
    else
        why = fmt::format("{} answered HTTP {}", request->url, fetch->status);
    Finish(fetch, {false, false, "remote config: fetching the document failed: " + why}, {});
}

void OnProgress(emscripten_fetch_t* fetch) {
    auto* request = static_cast<Request*>(fetch->userData);
    if (fetch->totalBytes > MaxRemoteDocumentBytes || fetch->dataOffset + fetch->numBytes > MaxRemoteDocumentBytes)
        request->tooLarge = true;
}

}  // namespace

LocalRemoteConfigService::LocalRemoteConfigService(std::string url, double timeoutSeconds)
    : _url(std::move(url)), _timeoutSeconds(timeoutSeconds > 0 ? timeoutSeconds : 10.0) {}

LocalRemoteConfigService::~LocalRemoteConfigService() { *_alive = false; }

// The page cannot block: its fetches end between frames, never while the caller waits.
void LocalRemoteConfigService::WaitForFetches() {}

void LocalRemoteConfigService::SetDefaults(std::map<std::string, std::string> defaults,
                                           RemoteContinuation onMainThread) {
    _defaults = std::move(defaults);
    std::weak_ptr<bool> alive = _alive;
    Engine::MainThread::Post([alive, c = std::move(onMainThread)] {
        if (auto a = alive.lock(); a && *a && c) c({true, false, {}});
    });
}

void LocalRemoteConfigService::FetchAndActivate(RemoteContinuation onMainThread) {
    std::weak_ptr<bool> alive = _alive;
    auto finish = [this, alive, c = std::move(onMainThread)](RemoteResult r,
                                                             std::map<std::string, std::string> values) {
        // Posted like on desktop, so the continuation runs at the same frame stage.
        Engine::MainThread::Post([this, alive, c, r = std::move(r), values = std::move(values)]() mutable {
            auto a = alive.lock();
            if (!a || !*a) return;
            if (r.ok) {
                r.activated = values != _active;
                _active = std::move(values);
            }
            if (c) c(r);
        });
    };
    if (_url.empty()) {
        finish({false, false, "no remote-config URL is set"}, {});
        return;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(_timeoutSeconds * 1000);
    attr.onsuccess = OnSuccess;
    attr.onerror = OnError;
    attr.onprogress = OnProgress;
    attr.userData = new Request{_url, std::move(finish)};
    emscripten_fetch(&attr, _url.c_str());
}

RemoteValue LocalRemoteConfigService::GetValue(const std::string& key) const {
    if (auto it = _active.find(key); it != _active.end()) return {it->second, RemoteValue::Source::Remote};
    if (auto it = _defaults.find(key); it != _defaults.end()) return {it->second, RemoteValue::Source::Default};
    return {};
}

std::map<std::string, std::string> LocalRemoteConfigService::ParseDocument(const std::string& body) {
    return ParseRemoteDocument(body);
}

std::map<std::string, std::string> LocalRemoteConfigService::FetchDocument(const std::string& url, double,
                                                                           FetchCancel*) {
    throw std::runtime_error(fmt::format("remote config: {}: a blocking fetch is not available in the browser", url));
}

}  // namespace Ondrel::Platform
