// libcurl's functions (the remote configuration's transport), forwarded to the library opened on
// first use: runs that never fetch never open it, nor the TLS, LDAP and Kerberos libraries
// beneath it.
#include <cstdarg>

// The type-checking macros would stand in for the definition of curl_easy_setopt below.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include "engine/lazy/LazyLibrary.h"

namespace {
Engine::LazyLibrary curl{"libcurl.so.4"};
}

#define CURL_FORWARD(name) ONDREL_LAZY(curl, name)

extern "C" {

void curl_easy_cleanup(CURL* handle) { CURL_FORWARD(curl_easy_cleanup)(handle); }
CURL* curl_easy_init(void) { return CURL_FORWARD(curl_easy_init)(); }
const char* curl_easy_strerror(CURLcode code) { return CURL_FORWARD(curl_easy_strerror)(code); }
CURLcode curl_global_init(long flags) { return CURL_FORWARD(curl_global_init)(flags); }
CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy) { return CURL_FORWARD(curl_multi_add_handle)(multi, easy); }
CURLMcode curl_multi_cleanup(CURLM* multi) { return CURL_FORWARD(curl_multi_cleanup)(multi); }
CURLMsg* curl_multi_info_read(CURLM* multi, int* msgsInQueue) {
    return CURL_FORWARD(curl_multi_info_read)(multi, msgsInQueue);
}
CURLM* curl_multi_init(void) { return CURL_FORWARD(curl_multi_init)(); }
CURLMcode curl_multi_perform(CURLM* multi, int* runningHandles) {
    return CURL_FORWARD(curl_multi_perform)(multi, runningHandles);
}
CURLMcode curl_multi_poll(CURLM* multi, struct curl_waitfd extraFds[], unsigned int extraNfds, int timeoutMs,
                          int* ret) {
    return CURL_FORWARD(curl_multi_poll)(multi, extraFds, extraNfds, timeoutMs, ret);
}
CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* easy) {
    return CURL_FORWARD(curl_multi_remove_handle)(multi, easy);
}
CURLMcode curl_multi_wakeup(CURLM* multi) { return CURL_FORWARD(curl_multi_wakeup)(multi); }

// The option's number says the type of its one argument, as libcurl itself reads it.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
    const auto setopt = CURL_FORWARD(curl_easy_setopt);
    va_list args;
    // The signature is curl's; its option enum holds ints, which default promotion leaves alone.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wvarargs"
#endif
    va_start(args, option);
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
    CURLcode rc;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        rc = setopt(handle, option, va_arg(args, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT)
        rc = setopt(handle, option, va_arg(args, void*));
    else if (option < CURLOPTTYPE_OFF_T)
        rc = setopt(handle, option, va_arg(args, void (*)()));
    else if (option < CURLOPTTYPE_BLOB)
        rc = setopt(handle, option, va_arg(args, curl_off_t));
    else
        rc = setopt(handle, option, va_arg(args, void*));
    va_end(args);
    return rc;
}

}  // extern "C"
