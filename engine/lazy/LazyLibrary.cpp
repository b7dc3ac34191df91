#include "engine/lazy/LazyLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace Engine {

namespace {

std::mutex& OpenMutex() {
    static std::mutex m;
    return m;
}

[[noreturn]] void Fail(const char* what, const char* name) {
    const char* why = dlerror();
    std::fprintf(stderr, "cannot %s %s: %s\n", what, name, why ? why : "not found");
    std::abort();
}

}  // namespace

void* LazyLibrary::Handle() {
    std::lock_guard lock(OpenMutex());
    if (!_handle) {
        // RTLD_GLOBAL: a library opened later that needs this one (SDL2_mixer needs SDL2) binds
        // to the same copy.
        _handle = dlopen(_soname, RTLD_NOW | RTLD_GLOBAL);
        if (!_handle) Fail("open", _soname);
    }
    return _handle;
}

void* LazyLibrary::Symbol(const char* name) {
    void* handle = Handle();
    dlerror();
    void* address = dlsym(handle, name);
    if (!address) Fail("find", name);
    return address;
}

}  // namespace Engine
