#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>

#include "engine/audio/AudioManager.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/framework/AudioVolumeSaving.h"
#include "engine/framework/SaveManager.h"
#include "engine/save/SaveStore.h"
#include "tests/support/TempDir.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

class SaveManagerTest : public ::testing::Test {
protected:
    void SetUp() override { SaveStore::SetDataDirectory(dir); }
    void TearDown() override { SaveStore::CloseDefault(); }
    // A fresh run of the app: nothing in memory, the same data directory.
    void Restart() {
        SaveManager::Reset();
        SaveStore::SetDataDirectory(dir);
    }
    void RegisterVolumes() {
        SaveManager::Register(
            "audio.sfx", [this] { return nlohmann::json(sfx); },
            [this](const nlohmann::json& j) { sfx = j.get<float>(); });
        SaveManager::Register(
            "audio.ambient", [this] { return nlohmann::json(ambient); },
            [this](const nlohmann::json& j) { ambient = j.get<float>(); });
    }
    TestSupport::TempDir temp{"slots"};
    fs::path dir = temp.path();
    float sfx = 1.0f;
    float ambient = 1.0f;
};

}  // namespace

TEST_F(SaveManagerTest, SlotOneSurvivesARestartAndReachesLateRegistrations) {
    RegisterVolumes();
    sfx = 0.25f;
    ambient = 0.5f;
    Task<> save = SaveManager::Save(1);
    EXPECT_TRUE(save.IsCompleted());  // written before the pause handler goes on

    Restart();
    sfx = ambient = 1.0f;
    RegisterVolumes();
    EXPECT_EQ(sfx, 0.25f);
    EXPECT_EQ(ambient, 0.5f);

    // A key nobody registers in this run keeps its saved value through the next save.
    Restart();
    SaveManager::Register(
        "audio.sfx", [] { return nlohmann::json(0.75f); }, [](const nlohmann::json&) {});
    ASSERT_TRUE(SaveManager::SaveNow(1));
    auto stored = SaveStore::Default().Load<nlohmann::json>(SaveManager::SlotKey(1));
    ASSERT_TRUE(stored.has_value()) << stored.error();
    EXPECT_EQ(*stored, (nlohmann::json{{"audio.sfx", 0.75f}, {"audio.ambient", 0.5f}}));
}

TEST_F(SaveManagerTest, OtherSlotsLoadOnDemandAndBadValuesAreLoggedNotFatal) {
    RegisterVolumes();
    sfx = 0.1f;
    ASSERT_TRUE(SaveManager::SaveNow(2));
    sfx = 0.9f;
    EXPECT_FALSE(SaveManager::Load(3));  // never saved
    EXPECT_TRUE(SaveManager::Load(2));
    EXPECT_EQ(sfx, 0.1f);

    // A value of the wrong shape reaches its setter, whose failure is logged; the others apply.
    ASSERT_TRUE(SaveStore::Default().Save(SaveManager::SlotKey(1),
                                          nlohmann::json{{"audio.sfx", "loud"}, {"audio.ambient", 0.3f}}));
    Restart();
    LogCapture log;
    RegisterVolumes();
    EXPECT_EQ(sfx, 0.1f);
    EXPECT_EQ(ambient, 0.3f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'audio.sfx'"));

    // A slot that is not an object of values is reported and left alone.
    ASSERT_TRUE(SaveStore::Default().Save(SaveManager::SlotKey(4), 12));
    EXPECT_FALSE(SaveManager::Load(4));
    EXPECT_EQ(SaveStore::Default().Load<int>(SaveManager::SlotKey(4)).ValueOr(0), 12);
    ASSERT_EQ(SaveStore::Default().KeptAside().size(), 1u);
    EXPECT_EQ(SaveStore::Default().KeptAside()[0].key, SaveManager::SlotKey(4));
}

TEST_F(SaveManagerTest, AudioVolumesSurviveARestart) {
    AudioManager::Start(std::make_unique<NullAudioBackend>());
    AudioVolumeSaving::Register();
    AudioManager::Instance()->SetSoundEffectsVolume(0.2f);
    AudioManager::Instance()->SetAmbientVolume(0.6f);
    ASSERT_TRUE(SaveManager::SaveNow(1));
    AudioManager::Shutdown();
    ASSERT_TRUE(SaveManager::SaveNow(1));  // without a manager the saved volumes stay

    Restart();
    AudioManager& audio = AudioManager::Start(std::make_unique<NullAudioBackend>());
    EXPECT_EQ(audio.soundEffectsVolume(), 1.0f);
    AudioVolumeSaving::Register();
    EXPECT_EQ(audio.soundEffectsVolume(), 0.2f);
    EXPECT_EQ(audio.ambientVolume(), 0.6f);
    EXPECT_EQ(audio.masterVolume(), 1.0f);
}
