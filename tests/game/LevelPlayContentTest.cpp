#include <algorithm>
#include <filesystem>

#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/HighlightEffect.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/WaterRenderer.h"
#include "engine/ui/Button.h"
#include "engine/vehicle/WheelController.h"
#include "engine/water/WaterSurface.h"
#include "game/Car.h"
#include "game/FloatObjectIcon.h"
#include "game/WaterPool.h"
#include "tests/game/LevelPlayFixture.h"

using namespace Engine;

namespace Ondrel::Game::Testing {
namespace {

// The game's own car and floating pieces, loaded from the repository's content.
class LevelPlayContentTest : public GameContentFixture {};

TEST_F(LevelPlayContentTest, TheCarLoadsWithFourWheelsAndTheirSmokeAndDrivesAlongX) {
    Block("Ground", {0.0f, -0.5f, 0.0f}, {30.0f, 1.0f, 4.0f});
    AssetLoad<GameObject> load = Assets::Load("Assets/Ondrel/Prefabs/Cars/Car_0.prefab");
    ASSERT_TRUE(load) << load.error;
    auto* car = Instantiate(load.asset->GetComponent<Car>(), glm::vec3(-6.0f, 0.5f, 0.0f),
                            Transform::FromEuler({0.0f, 90.0f, 0.0f}));
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->gameObject()->layer(), Layer("Car"));
    ASSERT_EQ(car->wheels.size(), 4u);
    ASSERT_EQ(car->smokeParticles.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_TRUE(car->wheels[i]);
        EXPECT_EQ(car->wheels[i]->gameObject()->layer(), Layer("Wheel"));
        ASSERT_TRUE(car->smokeParticles[i]);
        EXPECT_TRUE(car->smokeParticles[i]->transform()->IsChildOf(car->transform()));
    }
    ASSERT_NE(car->engineRunningSound, nullptr);
    car->SetStartPosition(car->transform()->position());
    Steps(30);
    for (auto& w : car->wheels) EXPECT_TRUE(w->isGrounded());
    const auto engine = Played("engine_loop");
    ASSERT_FALSE(engine.empty());
    EXPECT_EQ(engine[0].channel, AudioChannelKind::Ambient);

    car->SwitchMotor(true).Forget();
    Steps(150);
    EXPECT_GT(car->transform()->position().x, -2.0f);
    EXPECT_NEAR(car->transform()->position().z, 0.0f, 0.05f);
    EXPECT_GT(car->transform()->up().y, 0.95f);
}

TEST_F(LevelPlayContentTest, AWaterPoolIsAsWideAsItsWidthInWaterFloorAndBed) {
    AssetLoad<GameObject> load = Assets::Load("Assets/Ondrel/Prefabs/Environment/Water.prefab");
    ASSERT_TRUE(load) << load.error;
    load.asset->GetComponent<WaterPool>()->width = 5.0f;
    GameObject* pool = Instantiate(load.asset, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    EXPECT_FLOAT_EQ(pool->GetComponentInChildren<WaterSurface>()->size.x, 5.0f);
    EXPECT_FLOAT_EQ(pool->GetComponentInChildren<WaterRenderer>()->size.x, 5.0f);
    EXPECT_FLOAT_EQ(pool->transform()->Find("Bed")->localScale().x, 5.2f);
    // The floor's collider is built at that width: a ray down just inside its end hits it, one
    // just outside falls past.
    const LayerMask fail(1u << Layer("Fail"));
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({2.45f, -2.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit, 5.0f, fail));
    EXPECT_FALSE(Physics::Raycast({2.55f, -2.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit, 5.0f, fail));
}

// Put back from where an attempt left it, the car comes down on its wheels at its start and
// stays there: started with its origin on the ground it stood inside it, and its jump home, seen
// as motion, yanked the wheels through their hinges; either threw it into the air.
TEST_F(LevelPlayContentTest, AResetFromFarAwaySetsTheCarDownAtItsStartWithoutThrowingIt) {
    Block("Ground", {0.0f, -0.5f, 0.0f}, {60.0f, 1.0f, 4.0f});
    AssetLoad<GameObject> load = Assets::Load("Assets/Ondrel/Prefabs/Cars/Car_0.prefab");
    ASSERT_TRUE(load) << load.error;
    auto* car = Instantiate(load.asset->GetComponent<Car>(), glm::vec3(-20.0f, 0.0f, 0.0f),
                            Transform::FromEuler({0.0f, 90.0f, 0.0f}));
    EXPECT_NEAR(car->GroundClearance(), 0.32f, 1e-5f) << "wheel centres 0.08 m below the origin, radius 0.24 m";
    const glm::vec3 start(-20.0f, car->GroundClearance(), 0.0f);
    car->SetStartPosition(start);
    Steps(20);
    car->SwitchMotor(true).Forget();
    Steps(250);
    ASSERT_GT(car->transform()->position().x - start.x, 8.0f) << "the car drove away from its start";

    // Frames at the phone's pace, so that a frame may hold no step or two.
    car->ResetCar().Forget();
    float rise = 0.0f;
    for (int i = 0; i < 120; ++i) {
        scene.Tick(1.0f / 60.0f);
        rise = std::max(rise, car->transform()->position().y - start.y);
    }
    EXPECT_LT(rise, 0.02f);
    EXPECT_NEAR(car->transform()->position().x, start.x, 0.02f);
    EXPECT_GT(car->transform()->up().y, 0.999f);
    EXPECT_LT(glm::length(car->rigidbody()->velocity()), 0.01f);
}

TEST_F(LevelPlayContentTest, EachIconCreatesAFloatingPieceThatFitsItsShapeAndFloats) {
    struct Case {
        const char* icon;
        FloatObject::ShapeType shape;
    };
    const Case cases[] = {{"BoardIcon", FloatObject::ShapeType::Cube},
                          {"LongBoardIcon", FloatObject::ShapeType::Cube},
                          {"BarrelIcon", FloatObject::ShapeType::Cylinder},
                          {"BallIcon", FloatObject::ShapeType::Sphere},
                          {"CrateIcon", FloatObject::ShapeType::Cube}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.icon);
        AssetLoad<GameObject> load =
            Assets::Load(std::string("Assets/Ondrel/Prefabs/FloatObjects/") + c.icon + ".prefab");
        ASSERT_TRUE(load) << load.error;
        auto* icon = load.asset->GetComponent<FloatObjectIcon>();
        ASSERT_NE(icon, nullptr);
        ASSERT_NE(load.asset->GetComponent<Button>(), nullptr);
        FloatObject* tmpl = icon->FloatObjectTemplate();
        ASSERT_NE(tmpl, nullptr);
        EXPECT_EQ(tmpl->shapeType, c.shape);
        Collider* collider = tmpl->GetComponent<Collider>();
        const bool fits = c.shape == FloatObject::ShapeType::Cube ? dynamic_cast<BoxCollider*>(collider) != nullptr
                          : c.shape == FloatObject::ShapeType::Cylinder
                              ? dynamic_cast<CapsuleCollider*>(collider) != nullptr
                              : dynamic_cast<SphereCollider*>(collider) != nullptr;
        EXPECT_TRUE(fits);
        ASSERT_NE(tmpl->collisionSound, nullptr);
        ASSERT_NE(tmpl->fallInWaterSound, nullptr);

        // Dropped just above the water, it splashes in, settles upright at its half-deep draft and
        // stays in the X-Y plane.
        FloatObject* piece = Instantiate(tmpl, glm::vec3(0.0f, 0.45f, 0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        ASSERT_NE(piece->errorEffect(), nullptr);
        Steps(200);
        EXPECT_TRUE(piece->inWater());
        EXPECT_NEAR(piece->transform()->position().y, 0.0f, 0.08f);
        EXPECT_NEAR(piece->transform()->position().z, 0.0f, 1e-3f);
        EXPECT_GT(piece->transform()->up().y, 0.99f);
        EXPECT_FALSE(Played("splash").empty());
        Object::DestroyImmediate(piece->gameObject());
        audio->ClearRequests();
    }
}

// A piece let go at the top of the drag area hits the water at about 10 m/s. Flat boards meet a
// drag that, pushed in whole for one step, used to throw them back out higher than they fell.
TEST_F(LevelPlayContentTest, APieceDroppedFromHighStaysOnTheWater) {
    for (const char* name : {"Board", "LongBoard", "Barrel", "Ball", "Crate"}) {
        SCOPED_TRACE(name);
        AssetLoad<GameObject> load =
            Assets::Load(std::string("Assets/Ondrel/Prefabs/FloatObjects/") + name + ".prefab");
        ASSERT_TRUE(load) << load.error;
        FloatObject* piece = Instantiate(load.asset->GetComponent<FloatObject>(), glm::vec3(0.0f, 5.5f, 0.0f),
                                         glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        bool touched = false;
        float highest = -1e9f;
        for (int i = 0; i < 250; ++i) {
            Steps(1);
            const float y = piece->transform()->position().y;
            touched = touched || y < 0.05f;
            if (touched) highest = std::max(highest, y);
        }
        ASSERT_TRUE(touched);
        EXPECT_LT(highest, 0.5f);
        EXPECT_NEAR(piece->transform()->position().y, 0.0f, 0.1f);
        Object::DestroyImmediate(piece->gameObject());
    }
}

// A crate stands as tall above the water as a low bank: the car drives from one bank over its lid
// to the other, and the crate carries it without tipping over.
TEST_F(LevelPlayContentTest, TheCarDrivesOverAFloatingCrateBetweenTwoBanksOfItsHeight) {
    Block("Ground", {-3.25f, -0.8f, 0.0f}, {5.5f, 2.4f, 4.0f});
    Block("Ground", {3.25f, -0.8f, 0.0f}, {5.5f, 2.4f, 4.0f});
    AssetLoad<GameObject> crateLoad = Assets::Load("Assets/Ondrel/Prefabs/FloatObjects/Crate.prefab");
    ASSERT_TRUE(crateLoad) << crateLoad.error;
    FloatObject* crate = Instantiate(crateLoad.asset->GetComponent<FloatObject>(), glm::vec3(0.0f, 0.05f, 0.0f),
                                     glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    Steps(100);
    ASSERT_TRUE(crate->inWater());
    const float lid = crate->transform()->position().y + 0.4f;
    EXPECT_NEAR(lid, 0.4f, 0.06f);

    AssetLoad<GameObject> carLoad = Assets::Load("Assets/Ondrel/Prefabs/Cars/Car_0.prefab");
    ASSERT_TRUE(carLoad) << carLoad.error;
    auto* car = Instantiate(carLoad.asset->GetComponent<Car>(), glm::vec3(-3.0f, 0.9f, 0.0f),
                            Transform::FromEuler({0.0f, 90.0f, 0.0f}));
    car->SetStartPosition(car->transform()->position());
    Steps(30);
    car->SwitchMotor(true).Forget();
    float lowest = car->transform()->position().y;
    float crateUp = 1.0f;
    // Until it is well onto the far bank, which ends at x = 6.
    for (int i = 0; i < 250 && car->transform()->position().x < 3.0f; ++i) {
        Steps(1);
        lowest = std::min(lowest, car->transform()->position().y);
        crateUp = std::min(crateUp, crate->transform()->up().y);
    }
    EXPECT_GE(car->transform()->position().x, 3.0f);
    EXPECT_GT(lowest, 0.3f);
    EXPECT_GT(crateUp, 0.9f);
    EXPECT_NEAR(crate->transform()->position().x, 0.0f, 0.1f);
}

}  // namespace
}  // namespace Ondrel::Game::Testing
