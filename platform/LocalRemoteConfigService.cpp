/*
 * Downloads a configuration document with libcurl, one worker thread per fetch, and hands the
 * parsed values or an error text to the callback that the base class supplies. FetchDocument sets
 * up a transfer and Perform drives it, while a FetchCancel shared between the threads can
 * interrupt the wait. Failures of a transfer travel as exceptions until the worker turns them into
 * a failed result. On destruction continuations are dropped first, then the transfers are
 * cancelled, then the threads are joined.
 */
#include "platform/LocalRemoteConfigService.h"

#include <mutex>
#include <stdexcept>

#include <curl/curl.h>
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "platform/RemoteDocument.h"

namespace Ondrel::Platform {

namespace {

constexpr const char* Canceled = "remote config: the fetch was cancelled";

void GlobalInit() {
    // The flag is shared by the whole process, and call_once makes a second caller wait until the
    // first has finished the initialisation.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t Collect(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    const size_t n = size * count;
    // Tested before the append, so the body never exceeds 1,048,576 bytes: with 1,048,000 held, a
    // chunk of 1,000 is refused whole.
    if (body->size() + n > MaxRemoteDocumentBytes) return 0;  // makes curl stop with a write error
    body->append(data, n);
    return n;
}

// Runs one transfer through a multi handle, so that FetchCancel can wake the wait for the
// network and end the transfer at once.
CURLcode Perform(CURL* easy, FetchCancel* cancel) {
    std::unique_ptr<CURLM, CURLMcode (*)(CURLM*)> multi(curl_multi_init(), curl_multi_cleanup);
    if (!multi) throw std::runtime_error("remote config: cannot start a transfer");
    if (curl_multi_add_handle(multi.get(), easy) != CURLM_OK)
        throw std::runtime_error("remote config: cannot start a transfer");
    // Declared after `multi` and so destroyed before it: on return and on every throw below, the
    // cancel object forgets the handle and the easy handle is removed before curl_multi_cleanup
    // runs.
    struct Detach {
        CURLM* multi;
        CURL* easy;
        FetchCancel* cancel;
        ~Detach() {
            if (cancel) cancel->Detach();
            curl_multi_remove_handle(multi, easy);
        }
    } detach{multi.get(), easy, nullptr};
    if (cancel) {
        // A cancel that came earlier is seen here; one that comes later finds the handle to wake.
        if (!cancel->Attach(multi.get())) throw std::runtime_error(Canceled);
        detach.cancel = cancel;
    }
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK)
            throw std::runtime_error("remote config: the transfer broke down");
        if (!running) break;
        // A cancel that lands between this test and the poll is not lost, since a wakeup makes the
        // next curl_multi_poll return at once.
        if (cancel && cancel->canceled()) throw std::runtime_error(Canceled);
        // Returns when there is network activity, curl's own timers are due, or a cancel wakes it.
        if (curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr) != CURLM_OK)
            throw std::runtime_error("remote config: the transfer broke down");
    }
    // The multi handle reports only that nothing runs any more; the transfer's own result has to
    // be read from its message queue.
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi.get(), &left))
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) return msg->data.result;
    return CURLE_RECV_ERROR;
}

}  // namespace

LocalRemoteConfigService::LocalRemoteConfigService(std::string url, double timeoutSeconds)
    : RemoteConfigServiceBase(std::move(url), timeoutSeconds) {}

void FetchCancel::Cancel() {
    // Held through the wakeup as well: Detach needs the same lock, so the transfer cannot destroy
    // the multi handle while it is being woken.
    std::lock_guard lock(_mutex);
    _canceled = true;
    if (_waiting) curl_multi_wakeup(static_cast<CURLM*>(_waiting));
}

bool FetchCancel::canceled() {
    std::lock_guard lock(_mutex);
    return _canceled;
}

bool FetchCancel::Attach(void* multiHandle) {
    std::lock_guard lock(_mutex);
    if (_canceled) return false;
    _waiting = multiHandle;
    return true;
}

void FetchCancel::Detach() {
    std::lock_guard lock(_mutex);
    _waiting = nullptr;
}

LocalRemoteConfigService::~LocalRemoteConfigService() {
    DropContinuations();
    // All transfers are cancelled before the first join, so the threads wind down side by side.
    for (auto& f : _fetches) {
        if (!f.ended->load()) Engine::Log::Info("remote config: the fetch still running is cancelled");
        f.cancel->Cancel();
    }
    WaitForFetches();
}

void LocalRemoteConfigService::WaitForFetches() {
    for (auto& f : _fetches)
        if (f.thread.joinable()) f.thread.join();
    _fetches.clear();
}

void LocalRemoteConfigService::StartFetch(FetchEnd end) {
    // Not thread-safe: done on the calling (main) thread before the worker, and only once a fetch
    // is asked for, so that a run that never fetches never loads the transport.
    GlobalInit();
    auto cancel = std::make_shared<FetchCancel>();
    // Read only for the destructor's log message; the join, not this flag, is what waits for the
    // thread.
    auto ended = std::make_shared<std::atomic<bool>>(false);
    // The worker gets copies of the URL and timeout and shares ownership of the two flags, so it
    // does not read the service's fields.
    std::thread thread([url = url(), timeout = timeoutSeconds(), cancel, ended, end = std::move(end)] {
        try {
            // The fetch completes before `end` is entered, so when it throws only the call in the
            // catch block is made.
            end({true, false, {}}, FetchDocument(url, timeout, cancel.get()));
        } catch (const std::exception& e) {
            end({false, false, e.what()}, {});
        }
        ended->store(true);
    });
    // The entry stays after its fetch has ended, until WaitForFetches joins the thread and empties
    // the list.
    _fetches.push_back({std::move(thread), std::move(cancel), std::move(ended)});
}

std::map<std::string, std::string> LocalRemoteConfigService::FetchDocument(const std::string& url,
                                                                           double timeoutSeconds, FetchCancel* cancel) {
    // Needed here too, because this static function can be called without StartFetch.
    GlobalInit();
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) throw std::runtime_error("remote config: cannot start a transfer");
    std::string body;
    char errorText[CURL_ERROR_SIZE] = {};
    const long timeoutMs = static_cast<long>(timeoutSeconds * 1000);
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "file,http,https");
    // Narrower than the list above: the configured URL may be a file, but a web server cannot
    // redirect the fetch to one.
    curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    // Keeps curl from using signals for its timeouts, which do not suit a process with several
    // threads.
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    // An HTTP status of 400 or more fails the transfer instead of passing an error page to the
    // parser.
    curl_easy_setopt(curl.get(), CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, errorText);
    const CURLcode rc = Perform(curl.get(), cancel);
    // The error buffer stays empty when curl has no detail to give; the general text for the code
    // is used then.
    if (rc != CURLE_OK)
        throw std::runtime_error(fmt::format("remote config: fetching the document failed: {}",
                                             errorText[0] ? errorText : curl_easy_strerror(rc)));

    return ParseDocument(body);
}

std::map<std::string, std::string> LocalRemoteConfigService::ParseDocument(const std::string& body) {
    return ParseRemoteDocument(body);
}

}  // namespace Ondrel::Platform
