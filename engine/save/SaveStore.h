#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/json/JsonText.h"
#include "engine/save/LoadResult.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

// Typed values by text key in one SQLite file (WAL, synchronous=FULL). Every save is its own
// transaction, so a crash or power cut leaves either the old or the new value, never half of one.
// Supported types: bool, integers, floating point, text, and any type nlohmann::json can convert
// (records map their fields by name, e.g. with NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE).
//
// Nothing that cannot be read back is thrown away: a file that SQLite reports as not a database
// or as corrupt is renamed to "<file>.corrupt-<timestamp>" before a fresh one is made, and an
// entry that cannot be read (or does not fit the type asked for) is copied into the "kept_aside"
// table before anything replaces it. Both are reported through the log and the returned error.
//
// A healthy file that cannot be written for now (locked by another program, a full disk, a
// read-only folder) is never kept aside: opening is retried, and then the store runs on a copy in
// memory of what the file holds (mode Memory), so saved progress still shows; new saves last until
// the program ends and the file is left as it is. Main thread only.
//
// SaveInBackground is a Save whose wait for the disk is left to a thread the save stores share, so
// that the frame that records something need not stop for the disk; the save counts once
// FinishPending says so, and every other use of the store finishes it first.
class SaveStore {
public:
    static constexpr const char* FileName = "save.db";

    enum class Mode {
        Closed,     // nothing could be opened at all
        ReadWrite,  // on the file
        Memory,     // on a copy in memory; the file is not written
    };
    struct Options {
        const char* vfs = nullptr;  // SQLite's default file layer when null
        int attempts = 3;           // tries at opening the file for writing before giving up on it
        int busyTimeoutMs = 1000;   // how long each statement waits for another program's lock
        int retryDelayMs = 100;
    };

    // Opens (or creates) the store file; a damaged file is kept aside and replaced.
    explicit SaveStore(std::filesystem::path file);
    SaveStore(std::filesystem::path file, Options options);
    ~SaveStore();
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    // The store in the data directory, opened on first use.
    static SaveStore& Default();
    // Where Default() keeps its file (the app's --data-dir). Closes the open default store.
    static void SetDataDirectory(std::filesystem::path directory);
    static const std::filesystem::path& DataDirectory();
    // Closes the default store; the next Default() opens it again (tests, shutdown).
    static void CloseDefault();
    // Called after every change that reached a store's file (a save or a delete committed; not
    // in memory mode). The web build copies the data directory to the browser's storage there.
    static void SetWrittenHook(std::function<void()> hook);

    bool IsOpen() const { return _db != nullptr; }
    Mode mode() const { return _mode; }
    const std::filesystem::path& file() const { return _file; }
    // Set when opening found a damaged file (what was wrong and where the file was moved), or
    // could not write the file (why, and that saves last only until the program ends).
    const std::string& openProblem() const { return _openProblem; }
    const std::optional<std::filesystem::path>& keptAsideFile() const { return _keptAsideFile; }

    bool Has(const std::string& key);
    bool Delete(const std::string& key);
    std::vector<std::string> Keys();

    template <typename T>
    SaveResult Save(const std::string& key, const T& value);
    // The change is made at once (every later read sees it) and committed as Save commits it;
    // only the commit's wait for the disk runs on the save stores' thread. The save is on the disk
    // when FinishPending returns success. An error found before the commit is returned here.
    template <typename T>
    SaveResult SaveInBackground(const std::string& key, const T& value);
    // Waits for the save left to the background: its result, success when none was pending.
    // A commit that failed is rolled back, so the store holds the value from before it.
    SaveResult FinishPending();
    bool HasPending() const { return _pending; }
    template <typename T>
    LoadResult<T> Load(const std::string& key);

    struct KeptAsideEntry {
        std::string key;
        std::string type;
        std::string value;  // as stored, in text form
        std::string reason;
    };
    std::vector<KeptAsideEntry> KeptAside();

    // The stored form of one entry.
    enum class Kind { Int, Float, Bool, Text, Json };
    struct Cell {
        Kind kind = Kind::Int;
        int64_t i = 0;
        double d = 0.0;
        std::string text;
    };
    static std::string_view KindName(Kind kind);

private:
    class Committer;
    struct CommitJob;
    struct ReadOutcome {
        bool found = false;
        std::string error;
        Cell cell;
    };
    template <typename T>
    static SaveResult ToCell(const std::string& key, const T& value, Cell& cell);
    SaveResult WriteEntry(const std::string& key, const Cell& cell, bool background = false);
    ReadOutcome ReadEntry(const std::string& key);
    // Copies the entry as stored into kept_aside and reports the problem; returns the problem.
    std::string Reject(const std::string& key, std::string problem);
    // SQLite's primary result code; SQLITE_CORRUPT also for a failed integrity check.
    int TryOpen(std::string& error);
    // Runs on a copy in memory of whatever the file holds that can be read.
    void OpenInMemory(const std::string& why);
    // A statement compiled once for the connection (by the address of its text); null with the
    // result code in `rc` when it does not compile.
    sqlite3_stmt* Kept(const char* sql, int& rc);
    bool RunKept(const char* sql, std::string& error);
    void Close();
    void KeepFileAside();
    std::string NotOpenError() const;

    std::filesystem::path _file;
    Options _options;
    sqlite3* _db = nullptr;
    Mode _mode = Mode::Closed;
    std::string _openProblem;
    std::optional<std::filesystem::path> _keptAsideFile;
    std::vector<std::pair<const char*, sqlite3_stmt*>> _kept;
    std::unique_ptr<CommitJob> _job;  // the commit left to the background, while pending
    bool _pending = false;
    std::string _pendingKey;
};

template <typename T>
SaveResult SaveStore::Save(const std::string& key, const T& value) {
    Cell cell;
    if (SaveResult refused = ToCell(key, value, cell); !refused) return refused;
    return WriteEntry(key, cell);
}

template <typename T>
SaveResult SaveStore::SaveInBackground(const std::string& key, const T& value) {
    Cell cell;
    if (SaveResult refused = ToCell(key, value, cell); !refused) return refused;
    return WriteEntry(key, cell, true);
}

template <typename T>
SaveResult SaveStore::ToCell(const std::string& key, const T& value, Cell& cell) {
    if constexpr (std::is_same_v<T, bool>) {
        cell.kind = Kind::Bool;
        cell.i = value ? 1 : 0;
    } else if constexpr (std::is_integral_v<T>) {
        static_assert(sizeof(T) < 8 || std::is_signed_v<T>, "unsigned 64-bit values do not fit the store");
        cell.kind = Kind::Int;
        cell.i = static_cast<int64_t>(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        cell.kind = Kind::Float;
        cell.d = static_cast<double>(value);
        if (cell.d != cell.d) return {fmt::format("save store: cannot save key '{}': the value is not a number", key)};
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        cell.kind = Kind::Text;
        cell.text = std::string(std::string_view(value));
    } else {
        cell.kind = Kind::Json;
        try {
            cell.text = nlohmann::json(value).dump();
        } catch (const std::exception& e) {
            return {fmt::format("save store: cannot write key '{}' as JSON: {}", key, e.what())};
        }
    }
    return {};
}

template <typename T>
LoadResult<T> SaveStore::Load(const std::string& key) {
    ReadOutcome r = ReadEntry(key);
    if (!r.error.empty()) return LoadResult<T>::Failure(std::move(r.error));
    if (!r.found) return LoadResult<T>::Missing();
    const Cell& c = r.cell;
    auto mismatch = [&](std::string_view wanted) {
        return LoadResult<T>::Failure(
            Reject(key, fmt::format("holds a value of type {}, not the {} asked for", KindName(c.kind), wanted)));
    };
    if constexpr (std::is_same_v<T, bool>) {
        if (c.kind != Kind::Bool) return mismatch("bool");
        return LoadResult<T>::Value(c.i != 0);
    } else if constexpr (std::is_integral_v<T>) {
        if (c.kind != Kind::Int) return mismatch("int");
        if (std::cmp_less(c.i, std::numeric_limits<T>::min()) || std::cmp_greater(c.i, std::numeric_limits<T>::max()))
            return LoadResult<T>::Failure(
                Reject(key, fmt::format("holds {}, out of range for the type asked for", c.i)));
        return LoadResult<T>::Value(static_cast<T>(c.i));
    } else if constexpr (std::is_floating_point_v<T>) {
        if (c.kind == Kind::Int) return LoadResult<T>::Value(static_cast<T>(c.i));
        if (c.kind != Kind::Float) return mismatch("float");
        return LoadResult<T>::Value(static_cast<T>(c.d));
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (c.kind != Kind::Text) return mismatch("text");
        return LoadResult<T>::Value(c.text);
    } else {
        if (c.kind != Kind::Json) return mismatch("JSON record");
        try {
            return LoadResult<T>::Value(JsonText::Parse(c.text).template get<T>());
        } catch (const std::exception& e) {
            return LoadResult<T>::Failure(Reject(key, fmt::format("the stored record does not fit: {}", e.what())));
        }
    }
}

}  // namespace Engine
