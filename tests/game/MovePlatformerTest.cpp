#include <cstdlib>
#include <filesystem>

#include "engine/assets/AssetKeys.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsContentTypes.h"
#include "engine/render/RenderContentTypes.h"
#include "engine/tween/TweenManager.h"
#include "game/MovePlatformer.h"
#include "tests/game/LevelPlayFixture.h"

using namespace Engine;

namespace Ondrel::Game::Testing {
namespace {

class MovePlatformerTest : public LevelPlayFixture {
protected:
    void SetUp() override {
        LevelPlayFixture::SetUp();
        PhysicsContentTypes::Register();
        RenderContentTypes::Register();
        const char* source = std::getenv("ONDREL_SOURCE_DIR");
        root = source ? source : ".";
    }
    void TearDown() override {
        scene.Clear();
        AssetKeys::SetContentRoot(".");
        LevelPlayFixture::TearDown();
    }

    // The test ferry: Start at (-2, 1), End at (2, 1), the mover parked at (5, 5) with the
    // platform's defaults.
    GameObject* Ferry() {
        AssetKeys::SetContentRoot(root / "tests/game/fixtures");
        AssetLoad<GameObject> load = Assets::Load("Assets/Test/Platform.prefab");
        EXPECT_TRUE(load) << load.error;
        return load ? Instantiate(load.asset) : nullptr;
    }
    static Transform* Child(GameObject* ferry, const char* name) { return ferry->transform()->Find(name); }
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) scene.Tick(dt);
    }

    std::filesystem::path root;
};

TEST_F(MovePlatformerTest, WithTheDefaultsItGoesToTheEndInASecondAtEvenSpeedAndBackForEver) {
    GameObject* ferry = Ferry();
    ASSERT_NE(ferry, nullptr);
    Transform* mover = Child(ferry, "Mover");
    Frames(1);  // first active: put at the start, the leg begins with the next frame
    EXPECT_EQ(mover->position(), glm::vec3(-2, 1, 0));
    struct Sample {
        int frames;  // of 0.1 s since the previous sample
        float x;
    };
    const Sample path[] = {
        {3, -0.8f}, {2, 0.0f},    {5, 2.0f},  // out at 4 m/s
        {5, 0.0f},  {5, -2.0f},               // and back the same way
        {3, -0.8f}, {100, -0.8f}, {7, 2.0f},  // a hundred legs on, still on the same beat
    };
    for (const Sample& s : path) {
        Frames(s.frames);
        EXPECT_NEAR(mover->position().x, s.x, 1e-3f) << "after " << s.frames << " more frames";
        EXPECT_NEAR(mover->position().y, 1.0f, 1e-5f);
    }
}

// Content that lost one of its points: the platform says which and stays parked, the level plays on.
TEST_F(MovePlatformerTest, APlatformWithoutItsStartOrEndStaysWhereItIsAndSaysWhichIsMissing) {
    for (const char* missing : {"Start", "End"}) {
        SCOPED_TRACE(missing);
        GameObject* ferry = Ferry();
        ASSERT_NE(ferry, nullptr);
        Object::DestroyImmediate(Child(ferry, missing)->gameObject());
        LogCapture log;
        Frames(5);
        EXPECT_EQ(Child(ferry, "Mover")->position(), glm::vec3(5, 5, 0));
        EXPECT_TRUE(
            log.Contains(LogLevel::Error, std::string("no ") + (missing[0] == 'S' ? "start" : "end") + " point"));
        Object::DestroyImmediate(ferry);
    }
}

TEST_F(MovePlatformerTest, TheEndIsReadOnceWhenItFirstBecomesActive) {
    GameObject* ferry = Ferry();
    ASSERT_NE(ferry, nullptr);
    Frames(1);
    Child(ferry, "End")->SetPosition({9, -3, 0});
    Frames(10);
    EXPECT_NEAR(Child(ferry, "Mover")->position().x, 2.0f, 1e-3f);
    EXPECT_NEAR(Child(ferry, "Mover")->position().y, 1.0f, 1e-5f);
}

TEST_F(MovePlatformerTest, DestroyingItStopsItsTweenWhereItIsAndANewCopyStartsAnew) {
    GameObject* ferry = Ferry();
    ASSERT_NE(ferry, nullptr);
    Transform* mover = Child(ferry, "Mover");
    Frames(4);
    Object::Destroy(mover->GetComponent<MovePlatformer>());
    Frames(1);
    const glm::vec3 stopped = mover->position();
    EXPECT_NEAR(stopped.x, -0.4f, 1e-3f);  // the frame of the destroy still moved it; no jump to the end
    EXPECT_EQ(scene.System<TweenManager>().activeCount(), 0u);
    Frames(10);
    EXPECT_EQ(mover->position(), stopped);

    // A level restart: the old copy goes, the new one runs its own leg from the start.
    Object::Destroy(ferry);
    GameObject* again = Ferry();
    ASSERT_NE(again, nullptr);
    Frames(6);
    EXPECT_NEAR(Child(again, "Mover")->position().x, 0.0f, 1e-3f);
    EXPECT_EQ(scene.System<TweenManager>().activeCount(), 1u);
}

// The game's ferry carries a parked car along at the game's frame rate, through its turns.
TEST_F(MovePlatformerTest, TheFerryCarriesAParkedCarThroughItsLegs) {
    AssetKeys::SetContentRoot(root);
    AssetLoad<GameObject> ferryLoad = Assets::Load("Assets/Ondrel/Prefabs/LevelPieces/Platform.prefab");
    ASSERT_TRUE(ferryLoad) << ferryLoad.error;
    AssetLoad<GameObject> carLoad = Assets::Load("Assets/Ondrel/Prefabs/Cars/Car_0.prefab");
    ASSERT_TRUE(carLoad) << carLoad.error;
    GameObject* ferry = Instantiate(ferryLoad.asset, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    Transform* raft = ferry->transform()->Find("Raft");
    ASSERT_NE(raft, nullptr);
    EXPECT_EQ(raft->gameObject()->layer(), Layer("Ground"));
    auto* car = Instantiate(carLoad.asset->GetComponent<Car>(), glm::vec3(0.0f, 0.5f, 0.0f),
                            Transform::FromEuler({0.0f, 90.0f, 0.0f}));
    ASSERT_NE(car, nullptr);
    car->SetStartPosition(car->transform()->position());

    const float frame = 1.0f / 60.0f;
    Frames(30, frame);
    const float offset = car->transform()->position().x - raft->position().x;
    float worst = 0.0f, furthest = 0.0f;
    for (int i = 0; i < 600; ++i) {  // four legs, back where it started
        Frames(1, frame);
        worst = std::max(worst, std::abs(car->transform()->position().x - raft->position().x - offset));
        furthest = std::max(furthest, raft->position().x);
    }
    EXPECT_GT(furthest, 2.9f);
    // The parked car rocks a little on its wheels as the raft speeds up and slows down, and
    // nothing adds up from leg to leg.
    EXPECT_LT(worst, 0.25f);
    EXPECT_NEAR(car->transform()->position().x - raft->position().x, offset, 0.05f);
    EXPECT_GT(car->transform()->position().y, 0.3f);
}

}  // namespace
}  // namespace Ondrel::Game::Testing
