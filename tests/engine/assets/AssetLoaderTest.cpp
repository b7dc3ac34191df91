/*
 * Exercises loading by key: asynchronous and blocking loads, reference counts, typed results,
 * download sizes and the refusal of keys outside the content root. An asynchronous load reads
 * first, and its result is picked up when the fixture's scene runs a frame, which is why most
 * tests call RunUntilDone before Result. Each successful load hands out a handle that counts as
 * one reference, and the template stays loaded until the last one is released. A level also holds
 * the board template it names, so several tests watch both keys.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "AssetsFixture.h"
#include "engine/assets/AssetCache.h"
#include "engine/assets/ContentCatalog.h"
#include "engine/async/Executor.h"
#include "engine/core/Log.h"
#include "tests/support/TempDir.h"

using namespace Engine;

namespace AssetsTest {
namespace {

class AssetLoaderTest : public AssetsFixture {};

const std::string LevelKey = "Assets/Test/Level.prefab";
const std::string BoardKey = "Assets/Test/Board.prefab";

TEST_F(AssetLoaderTest, LoadsOffTheMainThreadAndCompletesAtAFrame) {
    ThreadPoolExecutor pool(1);
    // From here to the end of the test the load uses this pool's single worker, so the read can be
    // finished at a known point by shutting the pool down.
    Executor::Installed installed(pool);
    Task<AssetLoad<GameObject>> task = Assets::LoadAssetAsync(LevelKey);
    // Reading happens on a worker; nothing is built before a frame picks the result up.
    EXPECT_FALSE(task.IsCompleted());
    EXPECT_FALSE(Assets::IsLoaded(LevelKey));
    pool.Shutdown();  // the read has finished
    // A finished read alone does not make the key loaded. The template appears only once
    // RunUntilDone ticks the scene.
    EXPECT_FALSE(Assets::IsLoaded(LevelKey));
    RunUntilDone(task);
    AssetLoad<GameObject> load = task.Result();
    ASSERT_NE(load.asset, nullptr);
    EXPECT_EQ(load.asset->name(), "Level");
    EXPECT_TRUE(load.handle.IsValid());
    EXPECT_EQ(Assets::ReferenceCount(LevelKey), 1);
    Assets::Release(load.handle);
    EXPECT_FALSE(Assets::IsLoaded(LevelKey));
}

TEST_F(AssetLoaderTest, LoadsAreSharedAndCountedUntilTheLastRelease) {
    // Two loads in flight together: one template, two handles.
    Task<AssetLoad<GameObject>> first = Assets::LoadAssetAsync(LevelKey);
    // No frame has run since the first call, so this request meets a load still in flight and must
    // join it instead of building a second template.
    Task<AssetLoad<GameObject>> second = Assets::LoadAssetAsync(LevelKey);
    RunUntilDone(first);
    RunUntilDone(second);
    AssetLoad<GameObject> a = first.Result();
    AssetLoad<GameObject> b = second.Result();
    EXPECT_EQ(a.asset, b.asset);
    EXPECT_NE(a.handle, b.handle);
    EXPECT_EQ(Assets::ReferenceCount(LevelKey), 2);
    // The nested template is held by the level, not by the caller.
    EXPECT_EQ(Assets::ReferenceCount(BoardKey), 1);

    // A loaded key completes at once, without a frame.
    Task<AssetLoad<GameObject>> third = Assets::LoadAssetAsync(LevelKey);
    ASSERT_TRUE(third.IsCompleted());
    EXPECT_EQ(third.Result().asset, a.asset);

    // Three references are out at this point: a, b and the third load. Two releases bring the
    // count from 3 to 1, so the level stays; releasing b brings it to 0, and the level's hold on
    // the board goes with it.
    Assets::Release(a.handle);
    Assets::Release(third.Result().handle);
    EXPECT_TRUE(Assets::IsLoaded(LevelKey));
    Assets::Release(b.handle);
    EXPECT_FALSE(Assets::IsLoaded(LevelKey));
    EXPECT_FALSE(Assets::IsLoaded(BoardKey));

    LogCapture log;
    // A second release of the same handle is reported in the log and does not throw.
    Assets::Release(b.handle);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "already released"));
}

// Every attempt of the game loads its level again: the lists of the scene that holds the
// templates, which is never ticked, must not keep an entry for each object ever loaded.
TEST_F(AssetLoaderTest, LoadingAndReleasingAgainAndAgainKeepsTheHoldingSceneFlat) {
    Scene& holding = AssetCache::Instance().holdingScene();
    // One round before the baseline is taken, so that anything the first load adds for good is
    // already counted.
    Assets::Release(Assets::Load(LevelKey).handle);
    const size_t listed = holding.listedCount();
    for (int i = 0; i < 50; ++i) Assets::Release(Assets::Load(LevelKey).handle);
    // Any entry left behind per load would show up here as a multiple of 50.
    EXPECT_EQ(holding.listedCount(), listed);
}

TEST_F(AssetLoaderTest, PrefetchWithoutAHandleKeepsTheTemplateLoaded) {
    Task<AssetLoad<GameObject>> prefetch = Assets::LoadAssetAsync(BoardKey);
    RunUntilDone(prefetch);
    prefetch = {};  // the handle is dropped, never released

    AssetLoad<GameObject> held = Assets::Load(LevelKey);
    // Unloading the level gives back only the level's own hold on the board. The reference from
    // the prefetch remains, which leaves the count at 1.
    Assets::Release(held.handle);  // the level goes; the pre-fetched board it named stays
    EXPECT_FALSE(Assets::IsLoaded(LevelKey));
    EXPECT_TRUE(Assets::IsLoaded(BoardKey));
    EXPECT_EQ(Assets::ReferenceCount(BoardKey), 1);
    // Later frames must not collect the template either, though nobody has its handle any more.
    scene.RunFrames(3);
    EXPECT_TRUE(Assets::IsLoaded(BoardKey));
}

TEST_F(AssetLoaderTest, TypedLoadsYieldTheRootComponent) {
    Task<AssetLoad<Probe>> typed = Assets::LoadAssetAsync<Probe>(BoardKey);
    RunUntilDone(typed);
    AssetLoad<Probe> load = typed.Result();
    ASSERT_NE(load.asset, nullptr);
    EXPECT_EQ(load.asset->hp, 3);

    // A root without that component fails the load and gives the reference back.
    Task<AssetLoad<Kinds>> wrong = Assets::LoadAssetAsync<Kinds>(BoardKey);
    // The board is still loaded from the typed load above, so this request ends without a frame,
    // even though it ends in failure. The error waits in the task until Result is called.
    ASSERT_TRUE(wrong.IsCompleted());
    EXPECT_THROW(wrong.Result(), ContentError);
    // Only the Probe load still counts. A reference kept by the failed request would make this 2.
    EXPECT_EQ(Assets::ReferenceCount(BoardKey), 1);
}

TEST_F(AssetLoaderTest, CallbackFormDeliversTheTemplateOnTheMainThread) {
    const auto mainThread = std::this_thread::get_id();
    AssetLoad<Probe> result;
    std::thread::id calledOn;
    // The lambda writes to locals of this test, so the test has to keep ticking until the callback
    // has run before it leaves.
    Assets::LoadAssetAsync<Probe>(BoardKey, [&](const AssetLoad<Probe>& r) {
        result = r;
        calledOn = std::this_thread::get_id();
    });
    ASSERT_TRUE(TestSupport::TickUntil(
        scene, [&] { return static_cast<bool>(result); }, 60));
    EXPECT_EQ(calledOn, mainThread);
    EXPECT_TRUE(result.error.empty());
    Assets::Release(result.handle);
    EXPECT_FALSE(Assets::IsLoaded(BoardKey));
}

TEST_F(AssetLoaderTest, DownloadSizeComesFromTheCatalog) {
    struct Case {
        std::string key;
        int64_t size;  // -1: the query fails
    };
    // A file present in the fixtures needs no download and gives 0, the catalogued remote asset
    // gives its listed 4096 bytes, and both an unknown key and one that climbs out of the root
    // fail.
    const Case cases[] = {
        {LevelKey, 0}, {"Assets/Test/Remote.prefab", 4096}, {"Assets/Test/Unknown.prefab", -1}, {"../x", -1}};
    for (const auto& c : cases) {
        Task<int64_t> size = Assets::GetDownloadSizeAsync(c.key);
        RunUntilDone(size);
        if (c.size < 0)
            EXPECT_THROW(size.Result(), ContentError) << c.key;
        else
            EXPECT_EQ(size.Result(), c.size) << c.key;
    }
    try {
        ContentCatalog::DownloadSize("Assets/Test/Unknown.prefab", FixtureRoot());
    } catch (const ContentError& e) {
        EXPECT_STREQ(e.what(),
                     "Assets/Test/Unknown.prefab: unknown asset key: no such file and not in the content catalog");
    }
}

TEST_F(AssetLoaderTest, KeysThatLeaveTheContentRootAreRefused) {
    namespace fs = std::filesystem;
    const TestSupport::TempDir base("keys");
    fs::create_directories(base / "root/Assets");
    fs::create_directories(base / "outside");
    std::ofstream(base / "outside/secret.prefab") << "{}";
    std::ofstream(base / "root/Assets/ok.prefab") << "{}";
    // The link sits inside the root but leads out of it. Its key holds no '..', so the text of the
    // key alone cannot reveal this; the resolved path has to be compared with the root.
    fs::create_directory_symlink(base / "outside", base / "root/Assets/link");
    AssetKeys::SetContentRoot(base / "root");

    const std::pair<const char*, const char*> refused[] = {
        {"", "empty asset key"},
        {"/Assets/ok.prefab", "must be relative"},
        {"Assets/../../outside/secret.prefab", "leaves the content root ('..')"},
        {"..", "leaves the content root ('..')"},
        {"Assets\\ok.prefab", "'/' separators"},
        {"Assets/link/secret.prefab", "leaves the content root"},
    };
    for (const auto& [key, error] : refused) {
        try {
            AssetKeys::Resolve(key);
            ADD_FAILURE() << "accepted " << key;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(error), std::string::npos) << key << ": " << e.what();
        }
    }
    // An ordinary key under the same root still loads, so the refusals above are due to the keys
    // and not to the scratch root.
    EXPECT_NO_THROW(Assets::Release(Assets::Load("Assets/ok.prefab").handle));
    EXPECT_THROW(Assets::Load("Assets/link/secret.prefab"), ContentError);
}

TEST_F(AssetLoaderTest, ALoadCutOffByAClosingSceneLeavesTheKeyLoadable) {
    bool joinedRanOn = false;
    {
        Scene closing;
        // Makes the short-lived scene the active one, so the two loads below belong to it and are
        // cut off when the block ends without a single tick.
        closing.MakeActive();
        Assets::LoadAssetAsync(LevelKey).Forget();
        auto joiner = [&]() -> Task<> {
            auto t = Assets::LoadAssetAsync(LevelKey);
            co_await t;
            joinedRanOn = true;
        };
        joiner().Forget();
    }  // closes with both loads waiting on the reader
    // The scene that was active is gone. The fixture's scene has to take its place before a new
    // load can be completed by its frames.
    scene.MakeActive();
    // If the abandoned load still marked the key as in flight, this request would join it and
    // never complete.
    Task<AssetLoad<GameObject>> again = Assets::LoadAssetAsync(LevelKey);
    RunUntilDone(again);
    EXPECT_NE(again.Result().asset, nullptr);
    EXPECT_FALSE(joinedRanOn);  // the one that joined ended with its scene (LeakSanitizer checks it was freed)
}

}  // namespace
}  // namespace AssetsTest
