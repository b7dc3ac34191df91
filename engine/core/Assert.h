#pragma once
#include <stdexcept>
#include <string>

// Checks of what the code relies on (a contract between parts of the program, never input from
// outside: content and saves are checked and reported). On in debug and sanitizer builds, and
// wherever ONDREL_ASSERTS is defined; in release builds the condition is not evaluated.
#if defined(ONDREL_ASSERTS) || !defined(NDEBUG)
#define ONDREL_ASSERTS_ON 1
#define ONDREL_ASSERT(condition, message)                                                    \
    do {                                                                                     \
        if (!(condition)) ::Engine::Assert::Fail(#condition, (message), __FILE__, __LINE__); \
    } while (false)
#else
#define ONDREL_ASSERTS_ON 0
#define ONDREL_ASSERT(condition, message) \
    do {                                  \
    } while (false)
#endif

// A contract broken in a way the caller can survive (no active scene, a type registered twice):
// thrown in every build, and says where, since a hook's exception is only written to the log.
#define ONDREL_LOGIC_ERROR(message) ::Engine::Assert::LogicError((message), __FILE__, __LINE__)

// The calling code runs on the main thread, as the scene, the assets and the save store ask.
#define ONDREL_ASSERT_MAIN_THREAD(what) \
    ONDREL_ASSERT(::Engine::Assert::OnMainThread(), what " is for the main thread only")

namespace Engine::Assert {

constexpr bool enabled = ONDREL_ASSERTS_ON;

struct Failure {
    const char* condition;
    std::string message;
    const char* file;  // as the build names it, relative to the source tree
    int line;
};

// What a failed check does. The default writes the failure to the log and aborts; tests
// install one that records or throws. Returns the handler it replaces.
using Handler = void (*)(const Failure&);
Handler SetHandler(Handler handler);

// "engine/core/Scene.cpp:42: <message>".
std::string Describe(const Failure& failure);

void Fail(const char* condition, std::string message, const char* file, int line);
std::logic_error LogicError(const std::string& message, const char* file, int line);

// Whether the engine's own checks are on (its build's setting, whatever the caller's).
bool CompiledIntoEngine();

// Whether the caller runs on the main thread: the thread that started the program.
bool OnMainThread();

// Installs a handler for its lifetime and puts the previous one back.
class ScopedHandler {
public:
    explicit ScopedHandler(Handler handler) : _previous(SetHandler(handler)) {}
    ~ScopedHandler() { SetHandler(_previous); }
    ScopedHandler(const ScopedHandler&) = delete;
    ScopedHandler& operator=(const ScopedHandler&) = delete;

private:
    Handler _previous;
};

}  // namespace Engine::Assert
