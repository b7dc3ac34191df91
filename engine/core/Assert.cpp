/*
 * Routes failed checks to a replaceable handler and formats their text. Fail trims the source
 * path, packs a Failure and calls the current handler; LogicError only builds an exception for its
 * caller to throw.
 */
#include "engine/core/Assert.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace Engine::Assert {

namespace {

// Static initialisation runs on the thread that starts the program.
const std::thread::id mainThread = std::this_thread::get_id();

void LogAndAbort(const Failure& failure) {
    Log::Write(LogLevel::Error, "assertion failed: " + Describe(failure));
    std::abort();
}

// Atomic, so a check failing on another thread can read it during a swap.
std::atomic<Handler> handler{&LogAndAbort};

// The build names sources from its own folder ("../engine/core/Scene.cpp"): the tree's own path.
const char* SourcePath(const char* file) {
    while (std::strncmp(file, "../", 3) == 0 || std::strncmp(file, "./", 2) == 0) file += file[1] == '/' ? 2 : 3;
    // Points into the string passed in, so nothing is allocated.
    return file;
}

}  // namespace

// Null restores the default handler.
Handler SetHandler(Handler next) { return handler.exchange(next ? next : &LogAndAbort); }

std::string Describe(const Failure& failure) {
    return fmt::format("{}:{}: {} ({})", failure.file, failure.line, failure.message, failure.condition);
}

void Fail(const char* condition, std::string message, const char* file, int line) {
    // If the handler returns, execution continues after the failed check.
    handler.load()(Failure{condition, std::move(message), SourcePath(file), line});
}

std::logic_error LogicError(const std::string& message, const char* file, int line) {
    return std::logic_error(fmt::format("{}:{}: {}", SourcePath(file), line, message));
}

bool CompiledIntoEngine() { return ONDREL_ASSERTS_ON; }

bool OnMainThread() { return std::this_thread::get_id() == mainThread; }

}  // namespace Engine::Assert
