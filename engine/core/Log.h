#pragma once
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace Engine {

enum class LogLevel { Info, Warning, Error, Exception };

struct LogEntry {
    LogLevel level;
    std::string text;
};

// The engine's log: console and, once a data directory is known, a UTF-8 log file.
// Messages use fmt placeholders ("{0}", "{}").
class Log {
public:
    // Console only until OpenFile is called. Safe to call again (re-opens the file).
    static void OpenFile(const std::string& path);
    static void SetConsole(bool enabled);

    static void Write(LogLevel level, std::string_view text);

    template <typename... A>
    static void Info(fmt::format_string<A...> f, A&&... args) {
        Write(LogLevel::Info, fmt::format(f, std::forward<A>(args)...));
    }
    template <typename... A>
    static void Warning(fmt::format_string<A...> f, A&&... args) {
        Write(LogLevel::Warning, fmt::format(f, std::forward<A>(args)...));
    }
    template <typename... A>
    static void Error(fmt::format_string<A...> f, A&&... args) {
        Write(LogLevel::Error, fmt::format(f, std::forward<A>(args)...));
    }
    static void Exception(const std::exception& e);
    static void Exception(std::exception_ptr e);
};

// Collects every line written while it lives (tests assert on what was logged).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> Entries() const;
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    size_t Count(LogLevel level) const;
    void Clear();

    void Push(LogLevel level, std::string_view text);

private:
    mutable std::mutex _mutex;
    std::vector<LogEntry> _entries;
};

}  // namespace Engine
