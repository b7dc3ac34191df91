/*
 * Checks that a healthy save file survives a full disk, a read-only folder and a lock held by
 * another connection. Each test seeds the file with completed = 12, brings on the trouble, opens
 * or uses a store under it, and then looks at the stored values and the folder. The fault set
 * through FaultVfs is global to the process, so tests switch it off before they reopen the file,
 * and TearDown does so again. The read-only case runs its store in a forked child, which reports
 * back through a pipe.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "FaultVfs.h"
#include "engine/core/Log.h"
#include "engine/save/SaveStore.h"
#include "tests/support/TempDir.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// A healthy store file meets a problem that passes: the file must come out of it unchanged, never
// kept aside, and what it holds must still be readable.
class SaveStoreFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        file = dir / SaveStore::FileName;
        options.vfs = FaultVfs::Name();
        // Short waits, because the trouble lasts through every retry and the whole waiting time
        // would be spent.
        options.busyTimeoutMs = 50;
        options.retryDelayMs = 10;
    }
    // A failed ASSERT leaves a test at once, perhaps with the disk still full; the next test must
    // not start that way.
    void TearDown() override { FaultVfs::Set(FaultVfs::Fault::None); }
    // The store is closed again on return, so the caller can read the file or bring on a fault
    // with no connection open. A failed ASSERT here ends only Seed, not the test that called it.
    void Seed() {
        SaveStore store(file, options);
        ASSERT_EQ(store.mode(), SaveStore::Mode::ReadWrite) << store.openProblem();
        ASSERT_TRUE(store.Save("completed", 12));
    }
    // Reads the main database file alone, without its write-ahead log. A file that cannot be
    // opened gives an empty string.
    std::string Bytes() const {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Nothing next to the file but the store's own side files.
    bool NothingKeptAside() const {
        // The store puts "corrupt" into the name of a file it keeps aside, so any such name in the
        // folder gives it away.
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find("corrupt") != std::string::npos) return false;
        return true;
    }
    // The value, or -1 when it cannot be loaded.
    static int Get(SaveStore& store, const char* key) {
        // A missing key and a failed load both give -1, which no test here saves as a value.
        auto r = store.Load<int>(key);
        return r ? *r : -1;
    }
    // The store ran in memory with the saved progress, and said why.
    void ExpectMemoryWithProgress(SaveStore& store, const char* why) {
        EXPECT_EQ(store.mode(), SaveStore::Mode::Memory) << store.openProblem();
        EXPECT_FALSE(store.keptAsideFile().has_value());
        EXPECT_NE(store.openProblem().find(why), std::string::npos) << store.openProblem();
        EXPECT_NE(store.openProblem().find("new saves last until the program ends"), std::string::npos);
        // Read before the save below: 12 can only have come from the file, while 13 shows that the
        // memory store takes new values.
        EXPECT_EQ(Get(store, "completed"), 12);
        EXPECT_TRUE(store.Save("completed", 13));  // kept for this run only
        EXPECT_EQ(Get(store, "completed"), 13);
    }

    // Has to be declared before dir, since members are initialized in this order and dir takes its
    // path from it.
    TestSupport::TempDir temp{"save-fault"};
    fs::path dir = temp.path();
    fs::path file;
    SaveStore::Options options;
};

TEST_F(SaveStoreFaultTest, FullDiskShowsTheSavedProgressAndLeavesTheFile) {
    Seed();
    const std::string before = Bytes();
    {
        // Set before the store is opened, so that opening itself runs into the full disk.
        FaultVfs::Set(FaultVfs::Fault::DiskFull);
        LogCapture log;
        SaveStore store(file, options);
        ExpectMemoryWithProgress(store, "full");
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "trying again"));
        // Has to be read before the fault is taken off, as Set starts the count again at zero.
        EXPECT_GT(FaultVfs::RefusedWrites(), 0);
    }
    // The store above has been closed by now with the disk still full, so the comparison below
    // covers its closing as well.
    FaultVfs::Set(FaultVfs::Fault::None);
    EXPECT_EQ(Bytes(), before);
    EXPECT_TRUE(NothingKeptAside());
    // Once there is room again, the same file opens as before.
    SaveStore store(file, options);
    EXPECT_EQ(store.mode(), SaveStore::Mode::ReadWrite) << store.openProblem();
    EXPECT_EQ(Get(store, "completed"), 12);
}

// The disk fills while the store is open: the save it refuses is reported as failed (at once,
// or when a save left to the background is finished), the store keeps the value from before it
// with no transaction left open, and saves work again once there is room.
TEST_F(SaveStoreFaultTest, SaveTheDiskRefusesIsReportedAndRolledBack) {
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background ? "save left to the background" : "save committed at once");
        // On the second pass the file still holds 14 from the first one; this puts it back to 12.
        // It runs before the hook is set, so its save is not counted.
        Seed();
        int written = 0;
        SaveStore::SetWrittenHook([&] { ++written; });
        {
            // Opened while there is still room, so the fault meets the save and not the opening.
            SaveStore store(file, options);
            ASSERT_EQ(store.mode(), SaveStore::Mode::ReadWrite) << store.openProblem();
            LogCapture log;
            FaultVfs::Set(FaultVfs::Fault::DiskFull);
            SaveResult saved = background ? store.SaveInBackground("completed", 13) : store.Save("completed", 13);
            if (background) {
                // A background save is accepted even on the full disk; the refusal only shows when
                // FinishPending tries to commit it.
                EXPECT_TRUE(saved) << saved.error;
                EXPECT_TRUE(store.HasPending());
                saved = store.FinishPending();
            }
            EXPECT_FALSE(saved);
            EXPECT_NE(saved.error.find("cannot save key 'completed'"), std::string::npos) << saved.error;
            EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot save key 'completed'"));
            EXPECT_GT(FaultVfs::RefusedWrites(), 0);
            // The refused save is dropped, not held for another try, so 13 cannot turn up later.
            EXPECT_FALSE(store.HasPending());
            FaultVfs::Set(FaultVfs::Fault::None);
            EXPECT_EQ(Get(store, "completed"), 12);
            EXPECT_EQ(written, 0);
            // A new value, so that the 14 found after reopening cannot be mistaken for the refused
            // 13. A transaction left open would get in the way of this save.
            EXPECT_TRUE(store.Save("completed", 14));
            EXPECT_EQ(written, 1);
        }
        // The hook holds a reference to written, which ends with this pass.
        SaveStore::SetWrittenHook({});
        SaveStore store(file, options);
        EXPECT_EQ(Get(store, "completed"), 14);
        EXPECT_TRUE(NothingKeptAside());
    }
}

// A real read-only folder. Permissions stop nothing for root, so as root the store is opened by a
// child that has become an ordinary user.
TEST_F(SaveStoreFaultTest, ReadOnlyFolderShowsTheSavedProgressAlsoAfterAKilledWriter) {
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed writer" : "closed store");
        // The second pass starts without the first one's files. Removing them works because the
        // folder got its write permission back, and that is what deleting needs, not the
        // permissions of the files.
        fs::remove_all(dir);
        fs::create_directories(dir);
        Seed();
        if (killed) {
            // Saves that were only in the write-ahead log when the writer died.
            int ready[2];
            ASSERT_EQ(pipe(ready), 0);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                SaveStore store(file);
                char ok = store.Save("later", 5) ? 1 : 0;
                if (write(ready[1], &ok, 1) != 1) _exit(4);
                // Keeps the store open until the kill. A normal close would fold the write-ahead
                // log into the main file and remove it.
                pause();
                _exit(0);
            }
            char ok = 0;
            // Waits until the child's save has returned, so the kill cannot come before it.
            ASSERT_EQ(read(ready[0], &ok, 1), 1);
            ASSERT_EQ(ok, 1);
            kill(child, SIGKILL);
            // Once this returns the child is gone and its file locks with it.
            waitpid(child, nullptr, 0);
            close(ready[0]);
            close(ready[1]);
            ASSERT_TRUE(fs::exists(file.string() + "-wal"));
        }
        const std::string before = Bytes();
        // Everyone may list and enter the folder but nobody may create a file in it. Others are
        // included because the child below may run as a different user.
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        for (const auto& e : fs::directory_iterator(dir))
            fs::permissions(e.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

        int report[2];
        ASSERT_EQ(pipe(report), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group goes first: after giving up root's user id the process may no longer
            // change its group.
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(5);
            SaveStore store(file, options);
            const int mode = static_cast<int>(store.mode());
            const int completed = Get(store, "completed");
            const int later = Get(store, "later");
            const bool saved = store.Save("completed", 13).ok() && Get(store, "completed") == 13;
            // The problem text comes last because it contains spaces; the four values before it
            // can then be compared as a fixed beginning.
            const std::string line = fmt::format("{} {} {} {} {}", mode, completed, later, saved, store.openProblem());
            if (write(report[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(4);
            _exit(0);
        }
        // The read loop below ends only when no write end is open any more, and the parent's own
        // copy counts too.
        close(report[1]);
        std::string line;
        char buffer[512];
        for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;) line.append(buffer, static_cast<size_t>(n));
        close(report[0]);
        int status = 0;
        waitpid(child, &status, 0);
        // Given back before the first check on the child, so that a failure still leaves a folder
        // that can be removed.
        fs::permissions(dir, fs::perms::owner_all);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        // After the mode number this gives " 12 5 true " for the killed writer, whose save of 5
        // sits in the log, and " 12 -1 true " for the closed store, which never had that key.
        const std::string expected =
            std::to_string(static_cast<int>(SaveStore::Mode::Memory)) + " 12 " + (killed ? "5" : "-1") + " true ";
        // Searching backwards from position 0 can match only at the very beginning, so this is a
        // prefix test.
        EXPECT_EQ(line.rfind(expected, 0), 0u) << line;
        EXPECT_NE(line.find("new saves last until the program ends"), std::string::npos) << line;
        EXPECT_EQ(line.find("kept aside"), std::string::npos) << line;
        EXPECT_EQ(Bytes(), before);
        EXPECT_TRUE(NothingKeptAside());
    }
}

TEST_F(SaveStoreFaultTest, FileLockedByAnotherProgramIsRetriedThenReadAndNeverKeptAside) {
    Seed();
    const std::string before = Bytes();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // In write-ahead log mode a write transaction alone would still let others read; the exclusive
    // locking mode shuts readers out as well. The DELETE matches no row, so the saved data stays
    // as it is.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; DELETE FROM entries WHERE 0;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        LogCapture log;
        SaveStore store(file, options);
        ExpectMemoryWithProgress(store, "locked");
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "trying again"));
    }
    // The lock has to be gone before the last store opens, which must then get the file for
    // writing again.
    sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(NothingKeptAside());
    SaveStore store(file, options);
    EXPECT_EQ(store.mode(), SaveStore::Mode::ReadWrite) << store.openProblem();
    EXPECT_EQ(Get(store, "completed"), 12);
    (void)before;
}

}  // namespace
