/*
 * Tests the player's record and the manager that keeps it in the save store. The account tests
 * play levels on a plain record. The manager tests end and restart the run on one temporary
 * directory, so what they read back has gone through storage. A change reaches the store when the
 * app pauses or when Save is called.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "domain/AccountManager.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/framework/FrameworkSingleton.h"
#include "engine/save/SaveStore.h"
#include "tests/support/TempDir.h"

using namespace Ondrel::Domain;
using Engine::SaveStore;

namespace {

TEST(AccountTest, PassLevelKeepsOneEntryPerLevelInFirstPassedOrderWithTheBestStars) {
    Account a;
    EXPECT_EQ(a.completedLevel(), -1);
    EXPECT_EQ(a.GetSaveLevel(0), 0);
    EXPECT_TRUE(a.guide);

    Engine::LogCapture log;
    a.PassLevel(0, 2);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "PassLevel: 0, 2"));
    EXPECT_EQ(a.completedLevel(), 0);
    a.PassLevel(3, 3);
    a.PassLevel(5, 1);
    a.PassLevel(3, 1);  // a replay with fewer stars takes nothing away
    a.PassLevel(5, 3);  // one with more raises the count
    // Level 3 keeps its 3 stars after the replay with 1, and level 5 rises from 1 to 3. Both
    // replays update the entry in place, so the list keeps three entries in the order 0, 3, 5.
    EXPECT_EQ(a.saveLevels, (std::vector<SaveLevel>{{0, 2}, {3, 3}, {5, 3}}));
    EXPECT_EQ(a.completedLevel(), 5);
    EXPECT_EQ(a.GetSaveLevel(3), 3);
    EXPECT_EQ(a.GetSaveLevel(4), 0);
    a.FinishGuide();
    EXPECT_FALSE(a.guide);
}

class AccountManagerTest : public ::testing::Test {
protected:
    void SetUp() override { SaveStore::SetDataDirectory(dir); }
    void TearDown() override { SaveStore::CloseDefault(); }
    // Ends the run and starts the app again on the same data directory.
    void Restart() {
        // The singletons go first, so the next Instance() builds a new manager that reads the
        // record again from a reopened store.
        Engine::FrameworkSingletonBase::ResetAll();
        SaveStore::CloseDefault();
    }
    TestSupport::TempDir temp{"account"};
    // Built from temp, so it must stay declared after it.
    std::filesystem::path dir = temp.path();
};

TEST_F(AccountManagerTest, NewPlayerRecordIsStoredOnPauseOrWhenAskedAndComesBackAfterARestart) {
    Account& a = AccountManager::Instance().Account();
    EXPECT_EQ(a, Account{});
    a.PassLevel(0, 3);
    a.PassLevel(1, 2);
    a.FinishGuide();
    EXPECT_FALSE(SaveStore::Default().Has(AccountManager::SAVE));  // nothing before a pause

    Engine::Application::SetPaused(false);  // resuming saves nothing
    EXPECT_FALSE(SaveStore::Default().Has(AccountManager::SAVE));
    Engine::Application::SetPaused(true);
    Engine::Application::SetPaused(false);
    a.PassLevel(2, 1);  // after the last pause: lost with the run
    Restart();
    // Asks for the manager again, because the reference taken before the restart belongs to the
    // old one.
    EXPECT_EQ(AccountManager::Instance().Account().saveLevels, (std::vector<SaveLevel>{{0, 3}, {1, 2}}));
    EXPECT_FALSE(AccountManager::Instance().Account().guide);

    AccountManager::Instance().Account().PassLevel(2, 1);
    EXPECT_TRUE(AccountManager::Instance().Save());  // kept at once, with no pause
    Restart();
    EXPECT_EQ(AccountManager::Instance().Account().saveLevels, (std::vector<SaveLevel>{{0, 3}, {1, 2}, {2, 1}}));
}

TEST_F(AccountManagerTest, StoredCoinIsKeptAsItIs) {
    Account stored;
    stored.coin = 77;
    stored.saveLevels = {{0, 1}};
    ASSERT_TRUE(SaveStore::Default().Save(AccountManager::SAVE, stored));
    Restart();
    EXPECT_EQ(AccountManager::Instance().Account(), stored);
    // This pause makes the manager write the record back, so the final load shows that the coin
    // survives a full read and write.
    Engine::Application::SetPaused(true);
    Engine::Application::SetPaused(false);
    Restart();
    EXPECT_EQ(SaveStore::Default().Load<Account>(AccountManager::SAVE).value().coin, 77);
}

TEST_F(AccountManagerTest, UnreadableRecordIsKeptAsideAndANewOneStarted) {
    // Both texts are valid JSON but not a valid record: one has a string for guide, the other
    // lacks coin and saveLevels.
    const char* damaged[] = {R"({"coin":0,"guide":"yes","saveLevels":[]})", R"({"guide":true})"};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        Restart();
        ASSERT_TRUE(SaveStore::Default().Save(AccountManager::SAVE, nlohmann::json::parse(text)));
        // Must be listening before the next line, where the new manager reads the damaged record
        // and warns.
        Engine::LogCapture log;
        const Account& a = AccountManager::Instance().Account();
        EXPECT_EQ(a, Account{});
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "kept aside"));
        bool kept = false;
        // Comparing parsed values ignores spacing and key order. The search goes through all
        // entries because the second round may also find the first round's record.
        for (const auto& e : SaveStore::Default().KeptAside())
            kept |= e.key == AccountManager::SAVE && nlohmann::json::parse(e.value) == nlohmann::json::parse(text);
        EXPECT_TRUE(kept);
    }
}

}  // namespace
