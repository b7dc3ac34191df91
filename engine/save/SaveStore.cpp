/*
 * Keeps typed values under text keys in an SQLite file, with a copy in memory to fall back on when
 * the file cannot be written. Opening checks the file and tries a write, then settles on the file
 * itself, a fresh file beside the renamed damaged one, or the memory copy. A save runs as one
 * transaction that checks the old row, replaces it and commits, either on the calling thread or on
 * a shared commit thread. While a commit is with that thread the connection belongs to it, so
 * reads and writes start with FinishPending. Rows that do not decode are copied to a second table,
 * and problems travel back as text in the results.
 */
#include "engine/save/SaveStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

namespace Engine {

namespace {

// Holds the one default store: empty until Default() fills it, and emptied again by
// CloseDefault().
std::unique_ptr<SaveStore>& DefaultStore() {
    static std::unique_ptr<SaveStore> store;
    return store;
}

std::function<void()>& WrittenHook() {
    static std::function<void()> hook;
    return hook;
}

// An empty hook tests false, so nothing happens until one is set. The function does not look at
// the mode; callers check for ReadWrite first, since a change in memory reached no file.
void NotifyWritten() {
    if (auto& hook = WrittenHook()) hook();
}

// The current directory stands until SetDataDirectory replaces it.
std::filesystem::path& DefaultDirectory() {
    static std::filesystem::path dir = ".";
    return dir;
}

// One prepared statement, finalized on scope exit.
class Statement {
public:
    // A text that does not compile does not throw; the code is kept for ok(), which callers test
    // before they bind or step.
    Statement(sqlite3* db, const char* sql) : _db(db) { _rc = sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr); }
    // One of the store's kept statements: reset and unbound on scope exit instead of finalized.
    Statement(sqlite3* db, sqlite3_stmt* kept, int rc) : _db(db), _stmt(kept), _rc(rc), _kept(true) {}
    ~Statement() {
        if (!_kept) {
            sqlite3_finalize(_stmt);
        } else if (_stmt) {
            // Resetting alone leaves the bound values in place, so they are cleared as well and
            // the next user of the kept statement starts with none. The pointer is null when the
            // statement did not compile.
            sqlite3_reset(_stmt);
            sqlite3_clear_bindings(_stmt);
        }
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return _rc == SQLITE_OK; }
    // Reads the connection's latest error, so it has to be called before anything else runs on
    // that connection, a ROLLBACK included.
    std::string error() const { return sqlite3_errmsg(_db); }
    sqlite3_stmt* get() const { return _stmt; }
    // Parameters count from 1, while result columns count from 0. SQLITE_TRANSIENT makes SQLite
    // copy the text, so the view need not outlive this call.
    void BindText(int index, std::string_view text) {
        sqlite3_bind_text(_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    int Step() { return sqlite3_step(_stmt); }
    std::string Text(int column) const {
        // The text is fetched before its byte count because fetching may convert the value, and
        // the count must describe the converted form. NULL comes back as an empty string.
        const unsigned char* t = sqlite3_column_text(_stmt, column);
        return t ? std::string(reinterpret_cast<const char*>(t),
                               static_cast<size_t>(sqlite3_column_bytes(_stmt, column)))
                 : std::string();
    }

private:
    sqlite3* _db;
    sqlite3_stmt* _stmt = nullptr;
    int _rc;
    bool _kept = false;
};

// Runs one or more statements separated by semicolons and stops at the first that fails. On
// success `error` is left untouched.
bool Exec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

std::optional<SaveStore::Kind> KindFromName(std::string_view name) {
    using K = SaveStore::Kind;
    // Searches through KindName, so the names are spelled in one place and reading and writing
    // cannot drift apart.
    for (K k : {K::Int, K::Float, K::Bool, K::Text, K::Json})
        if (SaveStore::KindName(k) == name) return k;
    return std::nullopt;
}

// UTC as eight digits, a dash and six digits: 15 characters, with no colon or slash, so it can be
// part of a file name.
std::string Timestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// Keeps the stored value in text form for kept_aside and messages.
void BindStoredValue(Statement& st, int index, sqlite3_stmt* from, int column) {
    // Binding the value itself carries its storage class along: an integer arrives as an integer
    // and a blob as a blob, since the target column declares no type.
    sqlite3_bind_value(st.get(), index, sqlite3_column_value(from, column));
}

// Kept statements, known by these pointers.
constexpr const char* SelectEntry = "SELECT type, value FROM entries WHERE key = ?1;";
constexpr const char* HasEntry = "SELECT 1 FROM entries WHERE key = ?1;";
// The insert leaves saved_at out, so excluded.saved_at is the column's default, the current time.
// Replacing an existing key therefore renews its time too.
constexpr const char* PutEntry =
    "INSERT INTO entries(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value, "
    "saved_at = excluded.saved_at;";
// IMMEDIATE takes the write lock at the start, so a lock held by another program shows up here and
// not halfway through a save.
constexpr const char* Begin = "BEGIN IMMEDIATE;";
constexpr const char* Commit = "COMMIT;";

#ifdef __EMSCRIPTEN__
constexpr bool CommitsInBackground = false;
#else
constexpr bool CommitsInBackground = true;
#endif

// Run on every open, which IF NOT EXISTS makes harmless for tables already there. The value
// columns declare no type, so SQLite keeps the storage class that was bound, and DecodeCell relies
// on that. The UNIQUE rule works with INSERT OR IGNORE to keep repeated copies of the same bad row
// out.
constexpr const char* Schema =
    "CREATE TABLE IF NOT EXISTS entries("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  type TEXT NOT NULL,"
    "  value,"
    "  saved_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')));"
    "CREATE TABLE IF NOT EXISTS kept_aside("
    "  id INTEGER PRIMARY KEY,"
    "  key TEXT NOT NULL,"
    "  type TEXT,"
    "  value,"
    "  reason TEXT NOT NULL,"
    "  kept_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),"
    "  UNIQUE(key, type, value));";

}  // namespace

// One thread for the whole program runs the commits left to the background, in the order they
// come: writing the log and waiting for the disk. While a store's commit is with it, the main
// thread leaves that store's connection alone (every use of the store waits for it first), so a
// connection is only ever used by one thread at a time. The thread is made once and lives until
// the program ends, so opening and closing stores never waits for a thread to start or stop.
struct SaveStore::CommitJob {
    Committer* committer = nullptr;  // the one it was given to
    sqlite3* db = nullptr;
    // Changed under the committer's mutex. The result code and message belong to the latest commit
    // only once this is true again.
    bool done = true;
    int rc = SQLITE_OK;
    std::string error;
};

// A first-in, first-out queue of jobs owned by their stores. The queue holds plain pointers, so a
// store must wait for its job before the job or its connection goes away. One condition variable
// serves both directions: new work for the thread, and finished work for the waiting store.
class SaveStore::Committer {
public:
    using Job = CommitJob;

    // Null when no thread can be had. A forked child, which has no copy of the thread, gets a
    // thread of its own (the parent's object is left behind, unused).
    static Committer* Shared() {
        // The object is never deleted, because its detached thread goes on using it. After a
        // failure the pointer is null, so the next call tries again to make a thread.
        static Committer* shared = nullptr;
        const pid_t pid = getpid();
        if (shared && shared->_pid == pid) return shared;
        try {
            shared = new Committer(pid);
        } catch (const std::system_error&) {
            shared = nullptr;
        }
        return shared;
    }

    // From here until Wait returns, the caller must keep the job alive and leave the connection
    // alone.
    void Start(Job& job, sqlite3* db) {
        {
            std::lock_guard lock(_mutex);
            job.committer = this;
            job.db = db;
            job.done = false;
            job.error.clear();
            _queue.push_back(&job);
        }
        _changed.notify_all();
    }
    // The commit's result code; its message in the job when it failed.
    int Wait(Job& job) {
        std::unique_lock lock(_mutex);
        // The condition is tested before sleeping, so a commit that finished before this call is
        // not missed.
        _changed.wait(lock, [&] { return job.done; });
        return job.rc;
    }

private:
    explicit Committer(pid_t pid) : _pid(pid), _thread([this] { Run(); }) { _thread.detach(); }

    void Run() {
        std::unique_lock lock(_mutex);
        for (;;) {
            _changed.wait(lock, [&] { return !_queue.empty(); });
            Job* job = _queue.front();
            _queue.pop_front();
            // The lock is released for the commit itself, so other stores can queue work or
            // collect results while the disk is busy.
            lock.unlock();
            char* message = nullptr;
            const int rc = sqlite3_exec(job->db, "COMMIT;", nullptr, nullptr, &message);
            // The message is copied while this thread still has the connection; after the
            // hand-back another statement could replace it.
            std::string error = rc == SQLITE_OK ? std::string() : (message ? message : sqlite3_errmsg(job->db));
            sqlite3_free(message);
            lock.lock();
            job->rc = rc;
            job->error = std::move(error);
            // Set last, once the result is in place. After the lock is released the store may
            // reuse or free the job, so the loop does not touch it again.
            job->done = true;
            _changed.notify_all();
        }
    }

    const pid_t _pid;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<Job*> _queue;
    std::thread _thread;  // last: starts once the state above is made
};

// These strings are what the type column holds. Changing one would make the rows already stored
// under it undecodable. The names are literals, so the returned view stays valid.
std::string_view SaveStore::KindName(Kind kind) {
    switch (kind) {
        case Kind::Int:
            return "int";
        case Kind::Float:
            return "float";
        case Kind::Bool:
            return "bool";
        case Kind::Text:
            return "text";
        case Kind::Json:
            return "json";
    }
    return "?";
}

SaveStore::SaveStore(std::filesystem::path file) : SaveStore(std::move(file), Options{}) {}

// Tries the file up to `attempts` times, then branches on the last result code: damage leads to a
// renamed file and a fresh one, anything else to the copy in memory. With the default 3 attempts
// and 100 ms delay, a file that stays locked costs two pauses, 200 ms, besides the waits inside
// SQLite.
SaveStore::SaveStore(std::filesystem::path file, Options options) : _file(std::move(file)), _options(options) {
    std::string error;
    int code = SQLITE_OK;
    std::error_code ec;
    for (int attempt = 1;; ++attempt) {
        code = TryOpen(error);
        if (code == SQLITE_OK) {
            _mode = Mode::ReadWrite;
            return;
        }
        // TryOpen can fail with the connection still open, so it is closed before the next try or
        // before the file is renamed.
        Close();
        // Only damage is final; a lock, a full disk or a folder that cannot be written may pass.
        if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) break;
        // When there is no file, not even a new one could be created, and that is not tried again.
        if (attempt >= _options.attempts || !std::filesystem::exists(_file, ec)) break;
        Log::Warning("save store {}: cannot open for writing ({}), trying again", _file.string(), error);
        std::this_thread::sleep_for(std::chrono::milliseconds(_options.retryDelayMs));
    }
    if (code != SQLITE_NOTADB && code != SQLITE_CORRUPT) {
        OpenInMemory(error);
        return;
    }
    KeepFileAside();
    if (!_keptAsideFile) {
        // Never write over a file that could not be moved.
        OpenInMemory(fmt::format("it cannot be read ({}) and cannot be moved aside", error));
        return;
    }
    // Stays set even if the fresh store below opens well, so the caller can still tell that the
    // earlier saves were moved away.
    _openProblem = fmt::format("save store {}: cannot be read ({}); kept aside as {}", _file.string(), error,
                               _keptAsideFile->string());
    Log::Error("{}", _openProblem);
    std::string second;
    if (TryOpen(second) == SQLITE_OK) {
        _mode = Mode::ReadWrite;
        return;
    }
    Close();
    // OpenInMemory overwrites _openProblem, so the first message is saved and put back in front of
    // the second.
    const std::string kept = _openProblem;
    OpenInMemory(fmt::format("a new store cannot be made either: {}", second));
    _openProblem = kept + "; " + _openProblem;
}

SaveStore::~SaveStore() {
    FinishPending();
    Close();
}

// Opens the file, checks it, makes the tables and proves that it can be written. Returns SQLITE_OK
// or a primary result code, by which the constructor tells damage from a passing obstacle. On
// failure _db may be left set; the caller closes it.
int SaveStore::TryOpen(std::string& error) {
    const int rc = sqlite3_open_v2(_file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, _options.vfs);
    if (rc != SQLITE_OK) {
        error = _db ? sqlite3_errmsg(_db) : "out of memory";
        return rc & 0xff;
    }
    // Set before the first statement, so the setup below also waits for another program's lock.
    sqlite3_busy_timeout(_db, _options.busyTimeoutMs);
    sqlite3_extended_result_codes(_db, 1);
    // Extended codes carry detail above the low byte. SQLITE_CORRUPT_VTAB, 267, becomes 267 & 0xff
    // = 11, which is SQLITE_CORRUPT, the value the constructor compares with.
    auto failed = [&] { return sqlite3_extended_errcode(_db) & 0xff; };
    if (!Exec(_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", error)) return failed();
    {
        Statement check(_db, "PRAGMA quick_check;");
        if (!check.ok()) {
            error = check.error();
            return failed();
        }
        if (check.Step() != SQLITE_ROW) {
            error = sqlite3_errmsg(_db);
            return failed();
        }
        // SQLite reports damage found by this check as rows of text, not as a failed step, so it
        // is turned into SQLITE_CORRUPT here to have the file kept aside.
        if (std::string verdict = check.Text(0); verdict != "ok") {
            error = "integrity check: " + verdict;
            return SQLITE_CORRUPT;
        }
    }
    // WAL needs its side files: a store that could not make them is still in another journal mode.
    {
        Statement mode(_db, "PRAGMA journal_mode;");
        if (!mode.ok() || mode.Step() != SQLITE_ROW || mode.Text(0) != "wal") {
            error = "the write-ahead log cannot be made";
            // Not a damage code, so the file is tried again or copied to memory, and is not
            // renamed.
            return SQLITE_CANTOPEN;
        }
    }
    if (!Exec(_db, Schema, error)) return failed();
    // Writing is what the store is for: prove it now, while nothing is at stake, by writing the
    // file's header with the value it already has.
    int version = 0;
    {
        Statement read(_db, "PRAGMA user_version;");
        if (!read.ok() || read.Step() != SQLITE_ROW) {
            error = sqlite3_errmsg(_db);
            return failed();
        }
        version = sqlite3_column_int(read.get(), 0);
    }
    const std::string probe = fmt::format("BEGIN IMMEDIATE; PRAGMA user_version = {}; COMMIT;", version);
    if (!Exec(_db, probe.c_str(), error)) {
        // The code is taken before the ROLLBACK, which would replace it. If BEGIN itself failed
        // there is nothing to roll back, and that error is dropped.
        const int code = failed();
        std::string ignored;
        Exec(_db, "ROLLBACK;", ignored);
        return code;
    }
    return SQLITE_OK;
}

namespace {

// A file name as an SQLite URI path ("%", "?" and "#" escaped).
std::string UriPath(const std::string& path) {
    // Unescaped, "?" would start the URI's query and "#" its fragment, cutting the path short.
    // "a#1?.db" becomes "a%231%3F.db".
    std::string out;
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#')
            out += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        else
            out += c;
    }
    return out;
}

// The file opened for reading only: as it is, or, where its side files cannot be made, as an
// unchanging file. Null when neither can read the entries.
sqlite3* OpenForReading(const std::filesystem::path& file, const char* vfs, std::string& error) {
    for (const char* query : {"", "?immutable=1"}) {
        sqlite3* db = nullptr;
        const std::string uri = "file:" + UriPath(file.string()) + query;
        // SQLite may put off reading the file until the first query, so a successful open proves
        // little; counting the entries shows that the table can really be read.
        if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, vfs) == SQLITE_OK &&
            Exec(db, "SELECT count(*) FROM entries;", error)) {
            if (query[0]) Log::Warning("save store {}: read without its write-ahead log ({})", file.string(), error);
            return db;
        }
        // Exec has already filled in the message when the query failed; this covers an open that
        // failed. The handle is closed in both cases, since a failed open can still hand one back.
        if (db && error.empty()) error = sqlite3_errmsg(db);
        sqlite3_close_v2(db);
    }
    return nullptr;
}

}  // namespace

// Ends in mode Memory, or Closed when even that cannot be set up. The reason given is worked into
// _openProblem, along with whether the old contents could be copied.
void SaveStore::OpenInMemory(const std::string& why) {
    Close();
    _mode = Mode::Closed;
    std::error_code ec;
    std::string readError;
    sqlite3* source = std::filesystem::exists(_file, ec) ? OpenForReading(_file, _options.vfs, readError) : nullptr;
    if (sqlite3_open_v2(":memory:", &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        Close();
        sqlite3_close_v2(source);
        _openProblem = fmt::format("save store {}: cannot open: {}", _file.string(), why);
        Log::Error("{}", _openProblem);
        return;
    }
    sqlite3_extended_result_codes(_db, 1);
    bool copied = false;
    if (source) {
        // The backup copies the whole database, kept_aside included, and a step of -1 asks for all
        // pages in one call. The source is not needed afterwards.
        if (sqlite3_backup* backup = sqlite3_backup_init(_db, "main", source, "main")) {
            sqlite3_backup_step(backup, -1);
            copied = sqlite3_backup_finish(backup) == SQLITE_OK;
        }
        sqlite3_close_v2(source);
    }
    std::string error;
    // Makes the tables when nothing was copied and adds whichever one a copied file lacked.
    if (!Exec(_db, Schema, error)) {
        Close();
        _openProblem = fmt::format("save store {}: cannot open: {}; {}", _file.string(), why, error);
        Log::Error("{}", _openProblem);
        return;
    }
    _mode = Mode::Memory;
    _openProblem = fmt::format("save store {}: cannot be written ({}); {}, and new saves last until the program ends",
                               _file.string(), why,
                               copied ? "what it holds is read from it"
                                      : (readError.empty() ? std::string("it is left as it is")
                                                           : fmt::format("it cannot be read either ({})", readError)));
    Log::Warning("{}", _openProblem);
}

void SaveStore::Close() {
    // Comes first because the commit thread may still be using _db, and because FinishPending
    // looks at _mode, which is about to become Closed.
    FinishPending();
    // Kept statements belong to this connection. Left unfinalized they would keep it alive after
    // sqlite3_close_v2.
    for (const auto& kept : _kept) sqlite3_finalize(kept.second);
    _kept.clear();
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
    _mode = Mode::Closed;
}

// Expects the connection to be closed already. _keptAsideFile is set only when the rename worked,
// and the constructor takes an empty one to mean that the file is still in place and must not be
// replaced.
void SaveStore::KeepFileAside() {
    const std::string stamp = Timestamp();
    std::filesystem::path target;
    // The first name has no number; if it is taken, as by a second damaged file in the same
    // second, "-1", "-2" and so on are tried.
    for (int n = 0;; ++n) {
        target = _file.string() + ".corrupt-" + stamp + (n ? "-" + std::to_string(n) : "");
        std::error_code ec;
        if (!std::filesystem::exists(target, ec)) break;
    }
    std::error_code ec;
    std::filesystem::rename(_file, target, ec);
    if (ec) return;
    _keptAsideFile = target;
    // The journal files belong to the damaged file; a fresh database must not pick them up.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        // The suffix goes after the new name, so "save.db-wal" becomes
        // "save.db.corrupt-<stamp>-wal". SQLite looks for the log under that name if the kept file
        // is opened later.
        std::filesystem::path side = _file.string() + suffix;
        if (std::filesystem::exists(side, ec)) std::filesystem::rename(side, target.string() + suffix, ec);
    }
}

std::string SaveStore::NotOpenError() const {
    return _openProblem.empty() ? fmt::format("save store {} is not open", _file.string())
                                : fmt::format("save store is not open: {}", _openProblem);
}

// The reference is good until CloseDefault or SetDataDirectory, both of which destroy the store.
SaveStore& SaveStore::Default() {
    ONDREL_ASSERT_MAIN_THREAD("the save store");
    auto& store = DefaultStore();
    if (!store) {
        std::error_code ec;
        std::filesystem::create_directories(DefaultDirectory(), ec);
        store = std::make_unique<SaveStore>(DefaultDirectory() / FileName);
    }
    return *store;
}

void SaveStore::SetDataDirectory(std::filesystem::path directory) {
    // The old store is closed while DataDirectory() still names its folder, because finishing its
    // last commit may call the written hook, which can ask for that folder.
    CloseDefault();
    DefaultDirectory() = std::move(directory);
}

const std::filesystem::path& SaveStore::DataDirectory() { return DefaultDirectory(); }

void SaveStore::CloseDefault() { DefaultStore().reset(); }

void SaveStore::SetWrittenHook(std::function<void()> hook) { WrittenHook() = std::move(hook); }

// Tells only whether a row exists: a key whose value does not decode still gives true, though
// loading it fails. A closed store gives false.
bool SaveStore::Has(const std::string& key) {
    ONDREL_ASSERT_MAIN_THREAD("the save store");
    FinishPending();
    if (!_db) return false;
    int rc = SQLITE_OK;
    Statement st(_db, Kept(HasEntry, rc), rc);
    if (!st.ok()) return false;
    st.BindText(1, key);
    return st.Step() == SQLITE_ROW;
}

bool SaveStore::Delete(const std::string& key) {
    ONDREL_ASSERT_MAIN_THREAD("the save store");
    FinishPending();
    if (!_db) return false;
    Statement st(_db, "DELETE FROM entries WHERE key = ?1;");
    if (!st.ok()) return false;
    st.BindText(1, key);
    // Deleting an absent key also ends in SQLITE_DONE, but with 0 changes, so it returns false and
    // the hook is not called. No transaction is open, so the finished step has already committed.
    const bool deleted = st.Step() == SQLITE_DONE && sqlite3_changes(_db) > 0;
    if (deleted && _mode == Mode::ReadWrite) NotifyWritten();
    return deleted;
}

std::vector<std::string> SaveStore::Keys() {
    ONDREL_ASSERT_MAIN_THREAD("the save store");
    FinishPending();
    std::vector<std::string> keys;
    if (!_db) return keys;
    // Keys are compared byte by byte, so "B" comes before "a".
    Statement st(_db, "SELECT key FROM entries ORDER BY key;");
    while (st.ok() && st.Step() == SQLITE_ROW) keys.push_back(st.Text(0));
    return keys;
}

std::vector<SaveStore::KeptAsideEntry> SaveStore::KeptAside() {
    ONDREL_ASSERT_MAIN_THREAD("the save store");
    FinishPending();
    std::vector<KeptAsideEntry> out;
    if (!_db) return out;
    Statement st(_db, "SELECT key, type, value, reason FROM kept_aside ORDER BY id;");
    while (st.ok() && st.Step() == SQLITE_ROW) out.push_back({st.Text(0), st.Text(1), st.Text(2), st.Text(3)});
    return out;
}

namespace {

// Decodes a row (type, value); empty error when the stored value is what its type says.
std::string DecodeCell(sqlite3_stmt* st, int typeColumn, int valueColumn, SaveStore::Cell& cell) {
    const unsigned char* typeText = sqlite3_column_text(st, typeColumn);
    const std::string type = typeText ? reinterpret_cast<const char*>(typeText) : "";
    auto kind = KindFromName(type);
    if (!kind) return fmt::format("has an unknown type '{}'", type);
    cell.kind = *kind;
    // The storage class is asked for before any value is read, because reading may convert the
    // value and leave its type undefined.
    const int storage = sqlite3_column_type(st, valueColumn);
    auto wrongStorage = [&] { return fmt::format("is marked {} but the stored data is not of that type", type); };
    switch (*kind) {
        case SaveStore::Kind::Int:
        case SaveStore::Kind::Bool:
            if (storage != SQLITE_INTEGER) return wrongStorage();
            cell.i = sqlite3_column_int64(st, valueColumn);
            // A bool is stored as the integer 0 or 1; a row marked bool that holds 2 is refused.
            if (*kind == SaveStore::Kind::Bool && cell.i != 0 && cell.i != 1) return wrongStorage();
            return {};
        case SaveStore::Kind::Float:
            // An integer is accepted as well: a stored 3 reads as 3.0.
            if (storage != SQLITE_FLOAT && storage != SQLITE_INTEGER) return wrongStorage();
            cell.d = sqlite3_column_double(st, valueColumn);
            return {};
        case SaveStore::Kind::Text:
        case SaveStore::Kind::Json: {
            if (storage != SQLITE_TEXT) return wrongStorage();
            const unsigned char* t = sqlite3_column_text(st, valueColumn);
            cell.text.assign(reinterpret_cast<const char*>(t),
                             static_cast<size_t>(sqlite3_column_bytes(st, valueColumn)));
            // Checked without building the value or throwing, so that broken text is reported like
            // other bad rows and kept aside.
            if (*kind == SaveStore::Kind::Json && !nlohmann::json::accept(cell.text))
                return "holds a JSON record that does not parse";
            return {};
        }
    }
    return "cannot be decoded";
}

}  // namespace

// The statements every save and load runs are compiled once per connection and kept: compiling
// them cost more than running them.
sqlite3_stmt* SaveStore::Kept(const char* sql, int& rc) {
    // Compares addresses, not characters, so callers pass the constants above. A text that fails
    // to compile is not added and is tried afresh next time.
    for (const auto& [text, stmt] : _kept)
        if (text == sql) {
            rc = SQLITE_OK;
            return stmt;
        }
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(_db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) _kept.emplace_back(sql, stmt);
    return stmt;
}

// For kept statements without parameters or wanted rows, such as BEGIN and COMMIT. The statement
// is reset on both paths to be ready for its next run, after the error message has been read.
bool SaveStore::RunKept(const char* sql, std::string& error) {
    int rc = SQLITE_OK;
    sqlite3_stmt* st = Kept(sql, rc);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) {
        sqlite3_reset(st);
        return true;
    }
    error = sqlite3_errmsg(_db);
    if (st) sqlite3_reset(st);
    return false;
}

// Gives one of three answers: found with a cell, an error, or neither, which Load reports as a
// missing key.
SaveStore::ReadOutcome SaveStore::ReadEntry(const std::string& key) {
    ONDREL_ASSERT_MAIN_THREAD("the save store");
    FinishPending();
    ReadOutcome out;
    if (!_db) {
        out.error = NotOpenError();
        return out;
    }
    int prepared = SQLITE_OK;
    Statement st(_db, Kept(SelectEntry, prepared), prepared);
    if (!st.ok()) {
        out.error = fmt::format("save store {}: cannot read key '{}': {}", _file.string(), key, st.error());
        Log::Error("{}", out.error);
        return out;
    }
    st.BindText(1, key);
    const int rc = st.Step();
    if (rc == SQLITE_DONE) return out;
    if (rc != SQLITE_ROW) {
        out.error = fmt::format("save store {}: cannot read key '{}': {}", _file.string(), key, st.error());
        Log::Error("{}", out.error);
        return out;
    }
    out.found = true;
    std::string problem = DecodeCell(st.get(), 0, 1, out.cell);
    sqlite3_reset(st.get());  // the read ends before Reject writes
    if (!problem.empty()) {
        out.found = false;
        out.error = Reject(key, std::move(problem));
    }
    return out;
}

// Used both for rows that do not decode and, from Load, for values that do not fit the requested
// type. The row also stays in entries. Loading the same bad row again inserts nothing new, yet
// still ends in SQLITE_DONE, so the message holds then too.
std::string SaveStore::Reject(const std::string& key, std::string problem) {
    std::string message = fmt::format("save store {}: key '{}': {}", _file.string(), key, problem);
    // Copy the row exactly as stored, so that a later save under the key loses nothing.
    Statement st(_db,
                 "INSERT OR IGNORE INTO kept_aside(key, type, value, reason) "
                 "SELECT key, type, value, ?2 FROM entries WHERE key = ?1;");
    if (st.ok()) {
        st.BindText(1, key);
        st.BindText(2, problem);
    }
    if (!st.ok() || st.Step() != SQLITE_DONE)
        message += fmt::format(" (and it could not be kept aside: {})", sqlite3_errmsg(_db));
    else
        message += "; the stored value is kept aside in table kept_aside";
    Log::Error("{}", message);
    return message;
}

// Runs BEGIN, a check of the old row, the replacement and the commit; a failure on the way rolls
// back, leaving the old value. In the background case an empty error means that the change is made
// in the open transaction, not yet that it is on the disk.
SaveResult SaveStore::WriteEntry(const std::string& key, const Cell& cell, bool background) {
    ONDREL_ASSERT_MAIN_THREAD("the save store");
    FinishPending();
    if (!_db) {
        SaveResult r{NotOpenError()};
        Log::Error("save store: cannot save key '{}': {}", key, r.error);
        return r;
    }
    std::string error;
    // The message arrives as a finished string, built before the ROLLBACK below can replace the
    // connection's error.
    auto fail = [&](std::string what) {
        std::string ignored;
        Exec(_db, "ROLLBACK;", ignored);
        SaveResult r{fmt::format("save store {}: cannot save key '{}': {}", _file.string(), key, what)};
        Log::Error("{}", r.error);
        return r;
    };
    if (!RunKept(Begin, error)) return fail(error);
    {
        // An unreadable old value is kept aside before it is replaced.
        int prepared = SQLITE_OK;
        Statement old(_db, Kept(SelectEntry, prepared), prepared);
        if (!old.ok()) return fail(old.error());
        old.BindText(1, key);
        const int rc = old.Step();
        if (rc == SQLITE_ROW) {
            Cell previous;
            // Only a row that does not decode is copied. A readable value of another kind, such as
            // an int replaced by text, is simply overwritten.
            if (std::string problem = DecodeCell(old.get(), 0, 1, previous); !problem.empty()) {
                Statement keep(_db,
                               "INSERT OR IGNORE INTO kept_aside(key, type, value, reason) VALUES(?1, ?2, ?3, ?4);");
                if (!keep.ok()) return fail(keep.error());
                keep.BindText(1, key);
                BindStoredValue(keep, 2, old.get(), 0);
                BindStoredValue(keep, 3, old.get(), 1);
                keep.BindText(4, problem);
                // If the old value cannot be kept, the save is given up instead of destroying it.
                if (keep.Step() != SQLITE_DONE) return fail(keep.error());
                Log::Warning("save store {}: key '{}' {}; the old value is kept aside in table kept_aside",
                             _file.string(), key, problem);
            }
        } else if (rc != SQLITE_DONE) {
            return fail(old.error());
        }
    }
    {
        int prepared = SQLITE_OK;
        // The enclosing scope ends before the commit, so this statement is reset on this thread
        // before the connection may go to the other one.
        Statement put(_db, Kept(PutEntry, prepared), prepared);
        if (!put.ok()) return fail(put.error());
        put.BindText(1, key);
        put.BindText(2, KindName(cell.kind));
        switch (cell.kind) {
            case Kind::Int:
            case Kind::Bool:
                sqlite3_bind_int64(put.get(), 3, cell.i);
                break;
            case Kind::Float:
                sqlite3_bind_double(put.get(), 3, cell.d);
                break;
            case Kind::Text:
            case Kind::Json:
                put.BindText(3, cell.text);
                break;
        }
        if (put.Step() != SQLITE_DONE) return fail(put.error());
    }
    // Only a file's commit waits for a disk. Without that thread (the browser build, whose
    // files the written hook copies to the browser's storage) the commit is made here.
    if (background && CommitsInBackground && _mode == Mode::ReadWrite && sqlite3_threadsafe() != 0)
        if (Committer* committer = Committer::Shared()) {
            // Made once and reused by later saves. It lives on the heap, so its address stays
            // fixed while the committer's queue points at it.
            if (!_job) _job = std::make_unique<CommitJob>();
            committer->Start(*_job, _db);
            _pending = true;
            _pendingKey = key;
            return {};
        }
    // Also reached by a background save when no commit thread could be had; the save is then
    // complete on return.
    if (!RunKept(Commit, error)) return fail(error);
    if (_mode == Mode::ReadWrite) NotifyWritten();
    return {};
}

SaveResult SaveStore::FinishPending() {
    if (!_pending) return {};
    ONDREL_ASSERT_MAIN_THREAD("the save store");
    // Cleared before the wait and the hook, so a hook that uses this store does not come back here
    // to wait again.
    _pending = false;
    if (_job->committer->Wait(*_job) == SQLITE_OK) {
        if (_mode == Mode::ReadWrite) NotifyWritten();
        return {};
    }
    std::string ignored;
    // A failed COMMIT can leave its transaction open, which would make the next BEGIN fail. After
    // Wait the connection is this thread's again.
    Exec(_db, "ROLLBACK;", ignored);
    // Names the remembered key, because the failure may surface during an unrelated call. Callers
    // such as Has and Keys drop this result, so the log is then where it shows.
    SaveResult r{fmt::format("save store {}: cannot save key '{}': {}", _file.string(), _pendingKey, _job->error)};
    Log::Error("{}", r.error);
    return r;
}

}  // namespace Engine
