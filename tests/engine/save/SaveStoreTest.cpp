/*
 * Exercises the save store on real files: values and odd keys, damage to single values and to the
 * whole file, the written hook, running in memory, and writers killed in the middle of their work.
 * A test typically writes through one store, lets it close at the end of a block and opens another
 * to see what reached the disk. Direct SQLite connections look at or damage the file behind the
 * store's back while no store has it open. The written hook is shared by all stores, so the test
 * that sets it also clears it.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/save/SaveStore.h"
#include "tests/support/TempDir.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// One element of Record::saveLevels. The comparison lets a whole loaded record be checked in one
// step.
struct LevelEntry {
    int level = 0;
    int star = 0;
    bool operator==(const LevelEntry&) const = default;
};
// The member names become the JSON keys. Reading back throws when a field is absent or has the
// wrong type, which the damaged values below rely on. The macro has to stand in the namespace of
// the type, where the JSON library looks for its functions.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(LevelEntry, level, star)

struct Record {
    int coin = 0;
    // The round trip saves false here, so a field that was skipped and kept its default would
    // show.
    bool guide = true;
    std::vector<LevelEntry> saveLevels;
    bool operator==(const Record&) const = default;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Record, coin, guide, saveLevels)

class SaveStoreTest : public ::testing::Test {
protected:
    void SetUp() override { file = dir / SaveStore::FileName; }

    // Runs SQL on the file behind the store's back, as damage from outside would.
    void Raw(const std::string& sql) {
        // Opening creates an empty database if there is none, so a test has to let a store make
        // the tables before it inserts rows this way.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
        // The message is allocated by SQLite and has to be freed by it; freeing null does nothing.
        sqlite3_free(err);
        sqlite3_close(db);
    }
    // Reads in binary so that files can be compared byte for byte.
    static std::string ReadFile(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    TestSupport::TempDir temp{"save"};
    fs::path dir = temp.path();
    fs::path file;
};

}  // namespace

TEST_F(SaveStoreTest, EveryTypeRoundTripsAcrossReopen) {
    const Record record{7, false, {{0, 3}, {1, 2}, {4, 1}}};
    {
        SaveStore store(file);
        ASSERT_TRUE(store.IsOpen()) << store.openProblem();
        EXPECT_TRUE(store.Save("int", -42));
        EXPECT_TRUE(store.Save("float", 0.1f));
        EXPECT_TRUE(store.Save("true", true));
        EXPECT_TRUE(store.Save("false", false));
        EXPECT_TRUE(store.Save("text", std::string("Level: 3 \u7b2c\u4e09\u5173")));
        // In C++ a string literal converts to bool more readily than to std::string; loading it
        // back as text below shows that it was stored as text.
        EXPECT_TRUE(store.Save("empty", ""));
        EXPECT_TRUE(store.Save("record", record));
        EXPECT_TRUE(store.Save("overwritten", 1));
        // Changes the type along with the value, so the stored type tag has to be replaced too and
        // no second entry may appear.
        EXPECT_TRUE(store.Save("overwritten", std::string("now text")));
    }
    {
        // Write-ahead log mode is a property of the file: check it from outside.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA journal_mode;", -1, &st, nullptr);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    SaveStore store(file);
    EXPECT_EQ(store.Load<int>("int").value(), -42);
    EXPECT_EQ(store.Load<float>("float").value(), 0.1f);  // bit-exact through the double column
    EXPECT_TRUE(store.Load<bool>("true").value());
    EXPECT_FALSE(store.Load<bool>("false").value());
    EXPECT_EQ(store.Load<std::string>("text").value(), "Level: 3 \u7b2c\u4e09\u5173");
    EXPECT_EQ(store.Load<std::string>("empty").value(), "");
    EXPECT_EQ(store.Load<Record>("record").value(), record);
    EXPECT_EQ(store.Load<std::string>("overwritten").value(), "now text");
    // The record is kept field by field, by name.
    EXPECT_EQ(
        store.Load<nlohmann::json>("record").value(),
        nlohmann::json::parse(
            R"({"coin":7,"guide":false,"saveLevels":[{"level":0,"star":3},{"level":1,"star":2},{"level":4,"star":1}]})"));

    // A key that was never saved is an ordinary answer, not a failure, and callers can tell the
    // two apart.
    auto missing = store.Load<int>("never saved");
    EXPECT_TRUE(missing.missing());
    EXPECT_FALSE(missing.failed());
    EXPECT_FALSE(store.Has("never saved"));
    EXPECT_TRUE(store.Has("record"));
    EXPECT_TRUE(store.KeptAside().empty());
}

TEST_F(SaveStoreTest, KeyWithQuotesAndSqlIsJustAKey) {
    SaveStore store(file);
    // The first two would change the meaning of a statement if pasted into it, the third is full
    // of wildcards, and the last is a part of the second.
    const std::vector<std::string> keys = {"x'); DROP TABLE entries; --", "\"Account\" OR 1=1", "a%_*?", "Account"};
    // Each key gets its own index as the value, so a mix-up between keys shows in the loads below.
    for (size_t i = 0; i < keys.size(); ++i) ASSERT_TRUE(store.Save(keys[i], static_cast<int>(i)));
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(store.Load<int>(keys[i]).value(), static_cast<int>(i)) << keys[i];
    EXPECT_FALSE(store.Has("a"));  // no pattern matching either
    EXPECT_EQ(store.Keys().size(), keys.size());
    EXPECT_TRUE(store.Delete(keys[0]));
    EXPECT_FALSE(store.Has(keys[0]));
    // The last key still answers after the delete, so that removed one row and the DROP TABLE
    // inside the key was never run.
    EXPECT_EQ(store.Load<int>("Account").value(), 3);
}

TEST_F(SaveStoreTest, UnreadableValuesAreReportedAndKeptAsideBeforeAnyOverwrite) {
    {
        SaveStore store(file);
        // Makes the file and its entries table, which the raw inserts below need.
        ASSERT_TRUE(store.Save("seed", 1));
    }
    struct Case {
        const char* key;
        const char* type;   // stored type tag
        const char* value;  // stored data, as damage from outside left it
        bool asRecord;      // load as a record, else as an int
        const char* errorMentions;
    };
    // Each case fails at a different step: JSON cut short, JSON whose coin is a string, text under
    // an int tag, a tag the store does not know, and a sound text asked for as an int. Even the
    // last one counts as a failed load and is kept aside.
    const std::vector<Case> cases = {
        {"broken", "json", "{\"coin\": 3,", true, "does not parse"},
        {"misfit", "json", "{\"coin\":\"lots\"}", true, "does not fit"},
        {"badint", "int", "seven", false, "not of that type"},
        {"alien", "blob?", "x", false, "unknown type"},
        {"words", "text", "hello", false, "holds a value of type text"},
    };
    for (const Case& c : cases)
        Raw(std::string("INSERT INTO entries(key,type,value) VALUES('") + c.key + "','" + c.type + "','" + c.value +
            "')");
    // Not in the list above, because no load may touch it before the save further down.
    Raw("INSERT INTO entries(key,type,value) VALUES('silent','json','{oops')");

    SaveStore store(file);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        LogCapture log;
        const std::string error = c.asRecord ? store.Load<Record>(c.key).error() : store.Load<int>(c.key).error();
        EXPECT_NE(error.find(c.errorMentions), std::string::npos) << error;
        EXPECT_NE(error.find(std::string("'") + c.key + "'"), std::string::npos) << error;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.key));
        EXPECT_TRUE(store.Has(c.key));  // reported, not removed
    }
    EXPECT_TRUE(store.Load<Record>("broken").failed());  // a second failure keeps nothing twice
    // Saving over a bad value that nobody tried to load keeps it aside too.
    ASSERT_TRUE(store.Save("silent", 5));
    // The bad value was already kept when its load failed, so this save must not keep it again.
    ASSERT_TRUE(store.Save("broken", Record{1, true, {}}));
    // The extra parentheses are for the macro, which would take the commas inside the braces as
    // separators between its arguments.
    EXPECT_EQ(store.Load<Record>("broken").value(), (Record{1, true, {}}));

    auto kept = store.KeptAside();
    // Five failed loads and the one overwritten unread make six. The second failed load of
    // "broken" and the save over it add none.
    ASSERT_EQ(kept.size(), cases.size() + 1);
    // Entries come in the order in which they were kept: the loads in case order, then "silent"
    // from the later save.
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(kept[i].key, cases[i].key);
        EXPECT_EQ(kept[i].value, cases[i].value);
    }
    EXPECT_EQ(kept.back().key, "silent");
    EXPECT_EQ(kept.back().value, "{oops");
}

TEST_F(SaveStoreTest, DamagedDatabaseFileIsKeptAsideAndReplaced) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
    };
    const std::vector<Case> cases = {
        {"not a database",
         [](const fs::path& f) { std::ofstream(f, std::ios::binary) << "this is no database at all"; }},
        {"damaged pages",
         [](const fs::path& f) {
             {
                 // Closed again at once, so that the schema is in place and the file is free for
                 // the direct connection.
                 SaveStore store(f);  // our schema, then plenty of rows in one go
             }
             sqlite3* db = nullptr;
             sqlite3_open(f.c_str(), &db);
             sqlite3_exec(
                 db,
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                 "INSERT INTO entries(key, type, value) SELECT 'key' || i, 'text', printf('%.200c', 'v') FROM n;",
                 nullptr, nullptr, nullptr);
             // As the last connection to close, this folds the write-ahead log into the main file.
             // The rows are then in the pages damaged below, with no log left to bring them back.
             sqlite3_close(db);
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             // With pages of 4096 bytes this skips the first four and overwrites bytes 16384 to
             // 24575. The 400 values of 200 characters take about 80000 bytes, so the junk falls
             // well inside the file, while its header stays good and it still looks like a
             // database.
             io.seekp(4 * 4096);  // two whole pages of table data
             const std::string junk(2 * 4096, '\x5a');
             io.write(junk.data(), static_cast<std::streamsize>(junk.size()));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty folder for each case, so that a file kept aside by the one before cannot be
        // taken for this one's.
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.damage(file);
        // Taken before the store opens the file, since opening moves it aside and puts a new one
        // in its place.
        const std::string damaged = ReadFile(file);

        LogCapture log;
        SaveStore store(file);
        ASSERT_TRUE(store.keptAsideFile().has_value()) << store.openProblem();
        EXPECT_EQ(ReadFile(*store.keptAsideFile()), damaged);
        EXPECT_NE(store.keptAsideFile()->filename().string().find("save.db.corrupt-"), std::string::npos);
        EXPECT_NE(store.openProblem().find(store.keptAsideFile()->string()), std::string::npos);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot be read"));
        // The fresh store works.
        EXPECT_FALSE(store.Has("key1"));
        ASSERT_TRUE(store.Save("after", 9));
        EXPECT_EQ(store.Load<int>("after").value(), 9);
    }
}

TEST_F(SaveStoreTest, WrittenHookFollowsEveryCommittedChangeOnTheFileAndNothingElse) {
    int written = 0;
    // Set for all stores at once, so it also sees the memory store opened further down.
    SaveStore::SetWrittenHook([&] { ++written; });
    {
        SaveStore store(file);
        EXPECT_TRUE(store.Save("a", 1));
        EXPECT_TRUE(store.Save("b", std::string("text")));
        EXPECT_EQ(written, 2);
        EXPECT_FALSE(store.Save("c", std::nan("")));  // refused before anything is written
        // Nothing was there to remove, so nothing was committed and the count stays at 2.
        EXPECT_FALSE(store.Delete("missing"));
        EXPECT_EQ(written, 2);
        EXPECT_TRUE(store.Delete("a"));
        EXPECT_EQ(written, 3);
    }
    // A plain file stands where the store would need a folder. No path below it can be created,
    // whatever rights the user has, so this works for root as well.
    std::ofstream(dir / "file") << "x";
    SaveStore memory(dir / "file" / "save.db");
    ASSERT_EQ(memory.mode(), SaveStore::Mode::Memory);
    EXPECT_TRUE(memory.Save("k", 1));
    EXPECT_EQ(written, 3);  // nothing reached a file
    // The hook refers to a local variable and would outlive it.
    SaveStore::SetWrittenHook({});
}

TEST_F(SaveStoreTest, StoreThatCannotBeMadeRunsInMemoryAndTouchesNothing) {
    std::ofstream(dir / "file") << "x";
    LogCapture log;
    SaveStore store(dir / "file" / "save.db");
    EXPECT_EQ(store.mode(), SaveStore::Mode::Memory);
    EXPECT_FALSE(store.keptAsideFile().has_value());
    EXPECT_NE(store.openProblem().find("new saves last until the program ends"), std::string::npos)
        << store.openProblem();
    // A warning, whereas a damaged file is logged as an error: here no saved data is affected.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot be written"));
    EXPECT_TRUE(store.Save("k", 1));
    EXPECT_EQ(store.Load<int>("k").value(), 1);
    // The file in the way has to come through unchanged.
    EXPECT_EQ(ReadFile(dir / "file"), "x");
}

// A writer killed at any moment, a hundred times over the same file: every save it reported
// is there, and no record is ever half written. The writer saves one way or the other: each
// save committed before it returns, or left to the background and reported once finished.
TEST_F(SaveStoreTest, HundredKilledWritersLoseNoAcknowledgedSave) {
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background ? "saves left to the background" : "saves committed at once");
        // Each way of saving gets its own file, so its counter starts at 1 and not where the other
        // left off.
        file = dir / (background ? "background.db" : SaveStore::FileName);
        int acknowledged = 0;
        // A fixed seed repeats the same numbers of saves and the same delays for both ways; where
        // exactly a kill lands still depends on timing.
        std::srand(7);
        for (int kill = 0; kill < 100; ++kill) {
            int pipeFds[2];
            ASSERT_EQ(pipe(pipeFds), 0);
            // The parent has no store open at this point, as an SQLite connection must not be
            // carried across a fork. The one opened for checking closes at the end of each round.
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                close(pipeFds[0]);
                SaveStore store(file);
                // Each kind of trouble has its own exit code. Any of them makes the parent's check
                // for death by signal fail.
                if (store.mode() != SaveStore::Mode::ReadWrite) _exit(2);
                auto counter = store.Load<int>("counter");
                // Carries on after the last counter that survived, so all hundred writers extend
                // one sequence.
                for (int i = counter ? *counter + 1 : 1;; ++i) {
                    // A record whose fields must always agree, and a plain counter.
                    if (background) {
                        if (!store.SaveInBackground("record", Record{i, i % 2 == 0, {{i, i}}}) ||
                            !store.SaveInBackground("counter", i) || !store.FinishPending())
                            _exit(3);
                    } else if (!store.Save("record", Record{i, i % 2 == 0, {{i, i}}}) || !store.Save("counter", i)) {
                        _exit(3);
                    }
                    // Sent only after both saves have succeeded, and this is what makes a save
                    // acknowledged. A write this small into a pipe is never split, so the parent
                    // reads whole numbers.
                    if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(4);
                }
            }
            // Without this a writer that ended early would leave the read below waiting forever
            // instead of giving it an end of file.
            close(pipeFds[1]);
            int last = 0;
            // Between 1 and 8, so the kills come at different points in a writer's life.
            const int saves = 1 + std::rand() % 8;
            for (int n = 0; n < saves; ++n)
                ASSERT_EQ(read(pipeFds[0], &last, sizeof last), static_cast<ssize_t>(sizeof last)) << "kill " << kill;
            // Somewhere inside the next save, or between two.
            if (std::rand() % 2) usleep(static_cast<useconds_t>(std::rand() % 3000));
            ::kill(child, SIGKILL);
            // Waiting also makes sure the writer and its locks are gone before the file is opened
            // again.
            int status = 0;
            waitpid(child, &status, 0);
            close(pipeFds[0]);
            ASSERT_TRUE(WIFSIGNALED(status)) << "kill " << kill << ": the writer ended by itself";
            acknowledged += saves;

            SaveStore store(file);
            ASSERT_EQ(store.mode(), SaveStore::Mode::ReadWrite) << store.openProblem();
            EXPECT_TRUE(store.openProblem().empty()) << store.openProblem();
            const int counter = store.Load<int>("counter").value();
            // The counter may be ahead of last, because the writer goes on saving while the parent
            // reads. With last at 5 and a kill during save 6, both 5 and 6 are right, but 4 would
            // mean a loss.
            ASSERT_GE(counter, last) << "kill " << kill << ": a reported save was lost";
            auto record = store.Load<Record>("record");
            ASSERT_TRUE(record.has_value()) << record.error();
            // The record is saved before its counter, so a kill between the two leaves it one
            // ahead: record 6 beside counter 5. It can never be behind.
            EXPECT_TRUE(record->coin == counter || record->coin == counter + 1);
            // All fields were derived from the same number, so a record mixed from two saves would
            // not agree with itself.
            EXPECT_EQ(record->guide, record->coin % 2 == 0);
            EXPECT_EQ(record->saveLevels, (std::vector<LevelEntry>{{record->coin, record->coin}}));
            EXPECT_TRUE(store.KeptAside().empty());
        }
        std::printf("100 kills, %d acknowledged saves, none lost\n", acknowledged);
    }
}
