/*
 * Sends each message to the console, an optional file and the registered captures. Write holds the
 * shared mutex throughout, so they receive messages in the same order. Each LogCapture has a
 * second mutex for its entries; Write takes the shared one first and the reading methods take only
 * their own, so the two are not locked in opposite orders.
 */
#include "engine/core/Log.h"

#include <algorithm>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace Engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    bool consoleEnabled = true;
    // Not owned: each capture adds itself when constructed and takes itself out when destroyed.
    std::vector<LogCapture*> captures;
};

LogState& State() {
    // Never deleted, so destructors of static objects can still log while the program exits.
    static LogState* state = [] {
        auto* s = new LogState();
        s->console =
            std::make_shared<spdlog::logger>("ondrel", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        s->console->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        s->console->set_level(spdlog::level::info);
        return s;
    }();
    return *state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
        // Exceptions share the error level in the output, while captures still receive the
        // original level.
        case LogLevel::Exception:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

void Log::OpenFile(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    try {
        // The false means append: earlier contents of the file are kept.
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false);
        // Reached only if the sink could be opened, so after a failure a previously opened file
        // stays in use.
        s.file = std::make_shared<spdlog::logger>("ondrel-file", sink);
        s.file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
        // Flushes after every message from info up, so the last lines are not left in a buffer if
        // the program crashes.
        s.file->flush_on(spdlog::level::info);
    } catch (const std::exception& e) {
        // Goes to the console logger directly, as Write would lock the mutex already held here.
        s.console->error("cannot open log file {}: {}", path, e.what());
    }
}

void Log::SetConsole(bool enabled) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.consoleEnabled = enabled;
}

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    const auto spd = ToSpd(level);
    const std::string_view shown = text;
    // The text is passed as an argument, so braces in it are not read as format fields.
    if (s.consoleEnabled) s.console->log(spd, "{}", shown);
    if (s.file) s.file->log(spd, "{}", shown);
    // Still under the shared lock, so a capture cannot finish its destructor while it is being
    // written to.
    for (auto* c : s.captures) c->Push(level, text);
}

void Log::Exception(const std::exception& e) { Write(LogLevel::Exception, fmt::format("exception: {}", e.what())); }

void Log::Exception(std::exception_ptr e) {
    try {
        // Rethrowing is how the type behind the pointer is found. A null pointer logs nothing.
        if (e) std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        Exception(ex);
    } catch (...) {
        Write(LogLevel::Exception, "exception: (not a std::exception)");
    }
}

LogCapture::LogCapture() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

LogCapture::~LogCapture() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

void LogCapture::Push(LogLevel level, std::string_view text) {
    std::lock_guard lock(_mutex);
    _entries.push_back({level, std::string(text)});
}

// Returns a copy, so the caller can go through it while other threads keep logging.
std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(_mutex);
    return _entries;
}

bool LogCapture::Contains(std::string_view text) const {
    std::lock_guard lock(_mutex);
    return std::any_of(_entries.begin(), _entries.end(),
                       [&](const LogEntry& e) { return e.text.find(text) != std::string::npos; });
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(_mutex);
    return std::any_of(_entries.begin(), _entries.end(),
                       [&](const LogEntry& e) { return e.level == level && e.text.find(text) != std::string::npos; });
}

// Matches the exact level: entries logged as Exception are not counted under Error.
size_t LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(_mutex);
    return static_cast<size_t>(
        std::count_if(_entries.begin(), _entries.end(), [&](const LogEntry& e) { return e.level == level; }));
}

void LogCapture::Clear() {
    std::lock_guard lock(_mutex);
    _entries.clear();
}

}  // namespace Engine
