#pragma once

namespace Engine {

// A shared library opened the first time one of its functions is called instead of when the
// process starts. The desktop build reaches SDL2, its audio, image and font libraries and libcurl
// this way (see the *Stubs.cpp beside this file): together they pull in about a hundred shared
// objects, which headless runs that never draw, play sound or fetch would otherwise load and
// relocate at every start.
class LazyLibrary {
public:
    explicit constexpr LazyLibrary(const char* soname) : _soname(soname) {}
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // The address of `name`, opening the library first if needed. A library or function that
    // cannot be found ends the process with a message naming it, as the dynamic loader would
    // have done at start-up.
    void* Symbol(const char* name);

    const char* soname() const { return _soname; }

private:
    void* Handle();

    const char* _soname;
    void* _handle = nullptr;
};

// The function `name` of `library` as a pointer of the declared type, looked up once per call
// site: `return ONDREL_LAZY(library, SDL_Delay)(ms);`.
#define ONDREL_LAZY(library, name)                                                         \
    ([]() -> decltype(&name) {                                                             \
        static const auto fn = reinterpret_cast<decltype(&name)>((library).Symbol(#name)); \
        return fn;                                                                         \
    }())

}  // namespace Engine
