#include "platform/LocalRemoteConfigService.h"

#include <mutex>
#include <stdexcept>

#include <curl/curl.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/MainThread.h"
#include "engine/json/JsonText.h"

namespace Ondrel::Platform {

namespace {

constexpr size_t MaxDocumentBytes = 1 << 20;

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t Collect(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    const size_t n = size * count;
    if (body->size() + n > MaxDocumentBytes) return 0;  // makes curl stop with a write error
    body->append(data, n);
    return n;
}

}  // namespace

LocalRemoteConfigService::LocalRemoteConfigService(std::string url, double timeoutSeconds)
    : _url(std::move(url)), _timeoutSeconds(timeoutSeconds > 0 ? timeoutSeconds : 10.0) {
    GlobalInit();  // not thread-safe: done here, on the main thread, before any worker
}

LocalRemoteConfigService::~LocalRemoteConfigService() {
    *_alive = false;
    WaitForFetches();
}

void LocalRemoteConfigService::WaitForFetches() {
    for (auto& w : _workers)
        if (w.joinable()) w.join();
    _workers.clear();
}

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
    _workers.emplace_back([url = _url, timeout = _timeoutSeconds, finish = std::move(finish)] {
        try {
            finish({true, false, {}}, FetchDocument(url, timeout));
        } catch (const std::exception& e) {
            finish({false, false, e.what()}, {});
        }
    });
}

RemoteValue LocalRemoteConfigService::GetValue(const std::string& key) const {
    if (auto it = _active.find(key); it != _active.end()) return {it->second, RemoteValue::Source::Remote};
    if (auto it = _defaults.find(key); it != _defaults.end()) return {it->second, RemoteValue::Source::Default};
    return {};
}

std::map<std::string, std::string> LocalRemoteConfigService::FetchDocument(const std::string& url,
                                                                           double timeoutSeconds) {
    GlobalInit();
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) throw std::runtime_error("remote config: cannot start a transfer");
    std::string body;
    char errorText[CURL_ERROR_SIZE] = {};
    const long timeoutMs = static_cast<long>(timeoutSeconds * 1000);
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "file,http,https");
    curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, errorText);
    const CURLcode rc = curl_easy_perform(curl.get());
    if (rc != CURLE_OK)
        throw std::runtime_error(fmt::format("remote config: fetching the document failed: {}",
                                             errorText[0] ? errorText : curl_easy_strerror(rc)));

    nlohmann::json doc;
    try {
        doc = Engine::JsonText::Parse(body);
    } catch (const Engine::JsonTextError& e) {
        throw std::runtime_error(fmt::format("remote config: the document is not JSON: {}", e.what()));
    }
    if (!doc.is_object()) throw std::runtime_error("remote config: the document is not a JSON object");
    std::map<std::string, std::string> values;
    for (auto& [key, value] : doc.items()) values[key] = value.is_string() ? value.get<std::string>() : value.dump();
    return values;
}

}  // namespace Ondrel::Platform
