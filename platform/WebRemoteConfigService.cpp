// The remote configuration service in the browser: the same class as on desktop, with the
// document fetched by the browser (emscripten's fetch) instead of libcurl. Same timeout, size cap
// and parse rules (the rest is RemoteConfigServiceBase's); the answer arrives on the main thread,
// as the page has no other.
#include <cstring>
#include <memory>
#include <stdexcept>

#include <emscripten/fetch.h>
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "platform/LocalRemoteConfigService.h"
#include "platform/RemoteDocument.h"

namespace Ondrel::Platform {

namespace {

// One request in flight; owned by the fetch until one of its callbacks ends it.
struct Request {
    std::string url;
    RemoteConfigServiceBase::FetchEnd finish;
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
    : RemoteConfigServiceBase(std::move(url), timeoutSeconds) {}

LocalRemoteConfigService::~LocalRemoteConfigService() { DropContinuations(); }

// The page cannot block: its fetches end between frames, never while the caller waits.
void LocalRemoteConfigService::WaitForFetches() {}

void LocalRemoteConfigService::StartFetch(FetchEnd end) {
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(timeoutSeconds() * 1000);
    attr.onsuccess = OnSuccess;
    attr.onerror = OnError;
    attr.onprogress = OnProgress;
    attr.userData = new Request{url(), std::move(end)};
    emscripten_fetch(&attr, url().c_str());
}

std::map<std::string, std::string> LocalRemoteConfigService::ParseDocument(const std::string& body) {
    return ParseRemoteDocument(body);
}

std::map<std::string, std::string> LocalRemoteConfigService::FetchDocument(const std::string& url, double,
                                                                           FetchCancel*) {
    throw std::runtime_error(fmt::format("remote config: {}: a blocking fetch is not available in the browser", url));
}

}  // namespace Ondrel::Platform
