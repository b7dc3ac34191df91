#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "engine/assets/AssetKeys.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioManager.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Invoker.h"
#include "engine/core/Scene.h"
#include "engine/framework/ComponentCache.h"
#include "engine/framework/FrameworkSingleton.h"
#include "engine/framework/SignalBus.h"
#include "tests/support/TempDir.h"

using namespace Engine;

// The test main starts every test on clean run-wide services, whatever the test before left
// behind. The first test leaves something in each; the second, run after it in the same
// process, finds none of it. (Run alone or shuffled first, the second still holds: a clean
// start is what it checks.)
namespace {

struct Marker : Component {};
class Leftover : public FrameworkSingleton<Leftover> {};
const int target = 0;

}  // namespace

TEST(FreshRunTest, ATestLeavesSomethingInEveryRunWideService) {
    {
        TestSupport::TempDir content{"fresh-run"};
        std::filesystem::create_directories(content / "Assets");
        std::ofstream(content / "Assets/Thing.prefab") << R"({"name": "Thing"})";
        AssetKeys::SetContentRoot(content.path());
        EXPECT_NE(Assets::Load("Assets/Thing.prefab").asset, nullptr);
        AssetKeys::SetContentRoot(".");
    }
    EXPECT_EQ(Assets::LoadedCount(), 1u);

    SignalBus::Subscribe(&target, "Left", [](const SignalArgs&) {});
    Invoker::Register(&target, "Later", [] {});
    Invoker::Invoke(&target, "Later", 5.0);
    Leftover::Start();
    AudioManager::Start(std::make_unique<NullAudioBackend>());
    Scene scene;
    GameObject* go = scene.CreateGameObject("go");
    go->AddComponent<Marker>();
    EXPECT_NE(ComponentCache::Get<Marker>(go), nullptr);
    EXPECT_EQ(ComponentCache::size(), 1u);
}

TEST(FreshRunTest, TheNextTestFindsNoneOfIt) {
    EXPECT_EQ(Assets::LoadedCount(), 0u);
    EXPECT_EQ(SignalBus::ReceiverCount("Left"), 0u);
    EXPECT_FALSE(Invoker::IsInvoking(&target));
    EXPECT_FALSE(Leftover::Exists());
    EXPECT_EQ(AudioManager::Instance(), nullptr);
    EXPECT_EQ(ComponentCache::size(), 0u);
}
