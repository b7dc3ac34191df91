/*
 * Checks a piece that the player drags over the water and lets go: where it may be put, how far it
 * can be dragged, how it turns and slows in the water, and which sounds it makes. Boards are
 * already in play, pieces are made to be dragged, and balls can only roll about one axis. World
 * points are turned into screen points for the drag, which moves the piece at once, while a
 * physics step must follow before its place counts as tested. Placing then frees the body and
 * turns its collider on.
 */
#include <cmath>

#include "engine/physics/Collision.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/HighlightEffect.h"
#include "tests/game/LevelPlayFixture.h"

using namespace Engine;

namespace Ondrel::Game::Testing {
namespace {

class FloatObjectTest : public LevelPlayFixture {
protected:
    // The rectangle is left, bottom, width, height: x -30..30 and y -20..20, wide enough that no
    // target used with it gets clamped.
    static constexpr Rect Everywhere{-30.0f, -20.0f, 60.0f, 40.0f};

    // A board in the air beside the scene, with the highlight that shows a refused place.
    FloatObject* Piece() {
        Engine::GameObject* go = scene.CreateGameObject("Piece");
        go->transform()->SetPosition({-12.0f, 6.0f, 0.0f});
        go->AddComponent<HighlightEffect>();
        go->AddComponent<BoxCollider>()->size = {1.6f, 0.2f, 1.0f};
        go->AddComponent<Rigidbody>();
        go->AddComponent<WaterObject>();
        go->AddComponent<MassFromVolume>();
        auto* fo = go->AddComponent<FloatObject>();
        fo->fallInWaterSound = Clip("splash");
        return fo;
    }

    // A ball floating half in the water, free to roll only about Z.
    FloatObject* Ball(float tiltDegrees, FloatObject::TorqueType mode, float y = 0.0f) {
        Engine::GameObject* go = scene.CreateGameObject("Ball");
        go->transform()->SetPosition({5.0f, y, 0.0f});
        go->transform()->SetEulerAngles({0.0f, 0.0f, tiltDegrees});
        go->AddComponent<SphereCollider>()->radius = 0.4f;
        auto* rb = go->AddComponent<Rigidbody>();
        // A frozen position keeps the depth constant, so buoyancy cannot move the ball and only
        // its spin about Z is left to observe.
        rb->SetConstraints(RigidbodyConstraints::FreezePosition | RigidbodyConstraints::FreezeRotationX |
                           RigidbodyConstraints::FreezeRotationY);
        go->AddComponent<WaterObject>();
        go->AddComponent<MassFromVolume>();
        auto* fo = go->AddComponent<FloatObject>();
        // Must match the collider added above; with a mismatch the piece finds no volume to test
        // its place with.
        fo->shapeType = FloatObject::ShapeType::Sphere;
        fo->torque = 20.0f;
        fo->angularDrag = 2.0f;
        fo->torqueMode = mode;
        return fo;
    }
};

TEST_F(FloatObjectTest, CreationHandsItsSettingsToTheWaterPhysicsAndWeighsHalfTheFluid) {
    FloatObject* fo = Board({-12.0f, 6.0f, 0.0f});
    auto* water = fo->GetComponent<WaterObject>();
    EXPECT_FLOAT_EQ(water->fluidDensity, 100.0f);
    EXPECT_FLOAT_EQ(water->finalTorqueCoefficient, 0.1f);
    // 0.5 x 100 kg/m^3 over the board's 1.6 x 0.2 x 1 m.
    EXPECT_NEAR(fo->GetComponent<Rigidbody>()->mass(), 50.0f * 0.32f, 0.02f * 16.0f);
    EXPECT_EQ(fo->layerMask, LayerMask::GetMask({"Obstacle", "Ground", "Car", "Wheel", "Prop"}));
}

TEST_F(FloatObjectTest, EachBlockingLayerRefusesThePlaceWhileWaterAndOtherLayersDoNot) {
    const glm::vec3 target{2.0f, 2.0f, 0.0f};
    struct Case {
        const char* layer;  // nullptr: nothing there but the water below
        bool placed;
    };
    const Case cases[] = {{"Ground", false}, {"Obstacle", false}, {"Prop", false},   {"Car", false},
                          {"Wheel", false},  {"Win", true},       {"Default", true}, {nullptr, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layer ? c.layer : "water only");
        // The blocker's near edge lies 0.9 - 0.25 = 0.65 from the target and the piece reaches
        // 0.8, so they overlap by 0.15 without sharing a centre.
        GameObject* blocker =
            c.layer ? Block(c.layer, target + glm::vec3(0.9f, 0.0f, 0.0f), {0.5f, 0.5f, 0.5f}) : nullptr;
        FloatObject* fo = Piece();
        // Without a blocker the piece goes half into the water, which must not count against it.
        const glm::vec3 at = c.layer ? target : glm::vec3(target.x, 0.0f, 0.0f);
        fo->MouseDrag(ScreenOf(at), Everywhere);
        Steps(1);
        EXPECT_EQ(fo->canPlace(), c.placed);
        EXPECT_EQ(fo->errorEffect()->IsHighlighted(), !c.placed);
        EXPECT_EQ(fo->Place(), c.placed);
        EXPECT_EQ(fo->GetComponent<Rigidbody>()->isKinematic(), !c.placed);
        // The collider stays off until the piece is placed, so a refused piece cannot collide with
        // anything.
        EXPECT_EQ(fo->GetComponent<Collider>()->enabled(), c.placed);
        Object::DestroyImmediate(fo->gameObject());
        if (blocker) Object::DestroyImmediate(blocker);
    }
}

TEST_F(FloatObjectTest, AReleaseBeforeAnyPhysicsStepTestedThePlaceIsRefused) {
    FloatObject* neverDragged = Piece();
    EXPECT_FALSE(neverDragged->Place());

    FloatObject* fo = Piece();
    // A drag alone gives no verdict on the new place; without a step the release counts as refused
    // even over free water.
    fo->MouseDrag(ScreenOf({2.0f, 3.0f, 0.0f}), Everywhere);
    EXPECT_FALSE(fo->Place());
    EXPECT_TRUE(fo->GetComponent<Rigidbody>()->isKinematic());
    // The next step finds the place free; a second release succeeds.
    Steps(1);
    EXPECT_TRUE(fo->Place());
}

TEST_F(FloatObjectTest, TheDraggedPieceStaysInsideTheBoundsAndZFollowsTheDragSurface) {
    const Rect bounds{-4.0f, -1.0f, 8.0f, 5.0f};  // x -4..4, y -1..4
    struct Case {
        glm::vec3 finger, expected;
    };
    const Case cases[] = {
        {{1.0f, 2.0f, 0.0f}, {1.0f, 2.0f, 0.0f}},    // inside
        {{-9.0f, 2.0f, 0.0f}, {-4.0f, 2.0f, 0.0f}},  // left of it
        {{7.0f, 9.0f, 0.0f}, {4.0f, 4.0f, 0.0f}},    // above and right
        {{0.0f, -6.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},  // below
    };
    FloatObject* fo = Piece();
    fo->transform()->SetPosition({0.0f, 0.0f, 1.5f});  // off the drag surface's plane
    const glm::quat turned = Transform::FromEuler({0.0f, 0.0f, 20.0f});
    fo->transform()->SetRotation(turned);
    for (const auto& c : cases) {
        // No step is needed, as the drag sets the position directly. A finger at (7, 9) is clamped
        // on both axes to the corner (4, 4).
        fo->MouseDrag(ScreenOf(c.finger), bounds);
        const glm::vec3 p = fo->transform()->position();
        EXPECT_NEAR(p.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(p.z, 0.0f, 0.01f);
    }
    EXPECT_NEAR(std::abs(glm::dot(fo->transform()->rotation(), turned)), 1.0f, 1e-5f);

    // A ray that meets no drag surface leaves the piece where it is.
    scene.Find("DragSurface")->SetActive(false);
    const glm::vec3 before = fo->transform()->position();
    fo->MouseDrag(ScreenOf({-2.0f, 0.5f, 0.0f}), bounds);
    EXPECT_EQ(fo->transform()->position(), before);
    EXPECT_TRUE(fo->dragging());
}

TEST_F(FloatObjectTest, TheRightingTorqueTurnsTowardsUpOrTowardsTheNearerOfUpAndDown) {
    struct Case {
        float tilt;
        FloatObject::TorqueType mode;
        float settledUpY;
    };
    // At 150 degrees the up axis has y = cos 150 = -0.87, nearer to down, so the two-way mode
    // settles at -1 where plain WorldUp turns it all the way to 1. At -40 degrees it is 0.77 and
    // goes up.
    const Case cases[] = {
        {150.0f, FloatObject::TorqueType::WorldUp, 1.0f},
        {150.0f, FloatObject::TorqueType::WorldUpBidirectional, -1.0f},
        {-40.0f, FloatObject::TorqueType::WorldUpBidirectional, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tilt);
        FloatObject* fo = Ball(c.tilt, c.mode);
        Steps(150);
        EXPECT_NEAR(fo->transform()->up().y, c.settledUpY, 0.02f);
        Object::DestroyImmediate(fo->gameObject());
    }
    // Out of the water nothing turns it.
    FloatObject* dry = Ball(60.0f, FloatObject::TorqueType::WorldUp, 3.0f);
    // The dry ball hangs at y = 3 with its position frozen, so a second must leave its up axis at
    // cos 60 = 0.5.
    Steps(50);
    EXPECT_NEAR(dry->transform()->up().y, std::cos(glm::radians(60.0f)), 1e-3f);
}

TEST_F(FloatObjectTest, SpinInTheWaterDiesAtTheSquareOfTheDragRate) {
    FloatObject* fo = Ball(0.0f, FloatObject::TorqueType::WorldUp);
    // Righting torque, the body's own angular drag and skin friction are all set to zero, so the
    // piece's drag is the only thing slowing the spin.
    fo->torque = 0.0f;
    fo->angularDrag = 2.0f;
    auto* rb = fo->GetComponent<Rigidbody>();
    rb->SetAngularDrag(0.0f);
    fo->GetComponent<WaterObject>()->skinFrictionCoefficient = 0.0f;
    Steps(1);
    rb->SetAngularVelocity({0.0f, 0.0f, 4.0f});
    Steps(10);  // 0.2 s at rate 4: e^-0.8
    // The rate is 2 squared = 4, and 4 x 0.2 s gives the exponent 0.8: the spin falls from 4 to
    // about 1.8, where a plain rate of 2 would leave about 2.7.
    EXPECT_NEAR(rb->angularVelocity().z, 4.0f * std::exp(-0.8f), 0.1f);
}

TEST_F(FloatObjectTest, EnteringTheWaterSplashesOnceAndLeavingItIsOnlyLogged) {
    LogCapture log;
    FloatObject* wet = Board({8.0f, 0.0f, 0.0f});
    Steps(1);
    EXPECT_TRUE(wet->inWater());  // started in the water: no splash

    FloatObject* fo = Piece();
    Steps(1);
    EXPECT_FALSE(fo->inWater());
    EXPECT_TRUE(Played("splash").empty());

    // Dragged down into the water, still held by the finger.
    fo->MouseDrag(ScreenOf({2.0f, 0.0f, 0.0f}), Everywhere);
    Steps(2);
    EXPECT_TRUE(fo->inWater());
    const auto splashes = Played("splash");
    ASSERT_EQ(splashes.size(), 1u);
    EXPECT_FLOAT_EQ(splashes[0].config.volume, 1.0f);
    EXPECT_EQ(splashes[0].config.source.Get(), fo->gameObject());
    EXPECT_TRUE(log.Contains("落水"));
    EXPECT_FALSE(log.Contains("上岸"));

    fo->MouseDrag(ScreenOf({2.0f, 4.0f, 0.0f}), Everywhere);
    Steps(2);
    EXPECT_FALSE(fo->inWater());
    EXPECT_TRUE(log.Contains("上岸"));
    EXPECT_EQ(Played("splash").size(), 1u);
}

TEST_F(FloatObjectTest, HardContactsKnockAtTheirImpulseOverTwentyThousandExceptWithWheels) {
    FloatObject* fo = Board({-12.0f, 6.0f, 0.0f});
    GameObject* rock = Block("Obstacle", {0.0f, 8.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    GameObject* wheel = Block("Wheel", {3.0f, 8.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    struct Case {
        GameObject* other;
        float impulse;
        int knocks;  // knocks played so far
        float volume;
    };
    // 100 is still silent and 101 knocks at 101 / 20000 = 0.00505, so the limit itself is
    // excluded; 30000 gives 1.5.
    const Case cases[] = {
        {rock, 100.0f, 0, 0.0f},
        {rock, 101.0f, 1, 101.0f / 20000.0f},
        {wheel, 5000.0f, 1, 0.0f},
        {rock, 30000.0f, 2, 1.5f},  // not capped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.impulse);
        Collision hit;
        hit.gameObject = c.other;
        // The direction (0.6, 0.8) has length 1, so the impulse vector is exactly as long as the
        // case says.
        hit.impulse = glm::vec3(0.6f, 0.8f, 0.0f) * c.impulse;
        // The handler is called directly, because a real impact would not give exact impulses such
        // as 100 and 101 around the threshold.
        fo->OnCollisionEnter(hit);
        const auto knocks = Played("knock");
        ASSERT_EQ(knocks.size(), static_cast<size_t>(c.knocks));
        if (c.volume > 0.0f) {
            EXPECT_NEAR(knocks.back().config.volume, c.volume, 1e-6f);
        }
    }
}

TEST_F(FloatObjectTest, AColliderThatDoesNotMatchTheShapeGivesNoTestVolume) {
    FloatObject* fo = Piece();
    fo->shapeType = FloatObject::ShapeType::Sphere;    // but its collider is a box
    fo->transform()->SetPosition({2.0f, 0.0f, 0.0f});  // in the water
    fo->MouseDrag(ScreenOf({2.0f, 3.0f, 0.0f}), Everywhere);
    // The same spot at y = 3 is free for a piece with a matching shape, so only the missing volume
    // can cause the refusal.
    Steps(2);
    EXPECT_FALSE(fo->canPlace());
    EXPECT_TRUE(fo->errorEffect()->IsHighlighted());
    EXPECT_FALSE(fo->Place());
}

}  // namespace
}  // namespace Ondrel::Game::Testing
