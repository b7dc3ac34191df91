#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "engine/save/SaveStore.h"
#include "tests/support/TempDir.h"
#include "tools/levels/ScratchStorage.h"

namespace Ondrel::Tools {
namespace {

using Engine::SaveStore;

// The level tool's records go through the scratch file layer: it must still be a whole SQLite
// file layer (WAL with its shared memory, locks, reads after writes), only without the flushes.
TEST(ScratchStorageTest, StoresOnItKeepWalAndWriteFilesThatThePlainLayerReads) {
    ASSERT_TRUE(UseScratchStorage());
    ASSERT_TRUE(UseScratchStorage());  // a second call keeps the layer
    ASSERT_NE(sqlite3_vfs_find(nullptr), nullptr);
    EXPECT_STREQ(sqlite3_vfs_find(nullptr)->zName, "ondrel-scratch");

    TestSupport::TempDir temp{"scratch"};
    const auto file = temp / SaveStore::FileName;
    {
        SaveStore writer(file);
        ASSERT_EQ(writer.mode(), SaveStore::Mode::ReadWrite) << writer.openProblem();
        SaveStore reader(file);  // a second connection sees the first one's commits through the WAL index
        ASSERT_EQ(reader.mode(), SaveStore::Mode::ReadWrite) << reader.openProblem();
        ASSERT_TRUE(writer.Save<int32_t>("step", 3));
        ASSERT_TRUE(writer.Save<std::string>("name", "level 12"));
        ASSERT_TRUE(writer.Save<int32_t>("step", 4));
        EXPECT_EQ(reader.Load<int32_t>("step").value(), 4);
        EXPECT_TRUE(std::filesystem::exists(temp / "save.db-wal"));
    }
    SaveStore::Options plain;
    plain.vfs = "unix";
    SaveStore again(file, plain);
    ASSERT_EQ(again.mode(), SaveStore::Mode::ReadWrite) << again.openProblem();
    EXPECT_EQ(again.Load<int32_t>("step").value(), 4);
    EXPECT_EQ(again.Load<std::string>("name").value(), "level 12");
    EXPECT_TRUE(again.KeptAside().empty());
}

}  // namespace
}  // namespace Ondrel::Tools
