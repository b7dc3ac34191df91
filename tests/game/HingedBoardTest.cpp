/*
 * Checks how two board mechanisms, Rotate and RotateLink, turn a plain collider into a jointed
 * physics body. A test builds a board and bare anchor objects, fills in the mechanism's fields,
 * calls Initialize and then reads the components found on the board and the anchors. Rotate makes
 * a floating board hinged about z, with a motor in some cases; RotateLink makes a heavy one joined
 * by the kind named in its anchor. Fields have to be set before Initialize, which reads them and
 * can be run again after a change. Physics is stepped in the last test alone; the others look at
 * the state Initialize leaves behind.
 */
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "game/HingeContentTypes.h"
#include "game/Rotate.h"
#include "game/RotateLink.h"
#include "tests/game/LevelPlayFixture.h"

using namespace Engine;

namespace Ondrel::Game::Testing {
namespace {

class HingedBoardTest : public LevelPlayFixture {
protected:
    void SetUp() override {
        LevelPlayFixture::SetUp();
        HingeContentTypes::Register();
    }

    // A plain board 2 x 0.2 x 1 m at (1, 0.5, 0), as level content has it before the authoring step.
    GameObject* PlainBoard() {
        // With this position and size the board spans x from 0 to 2, so anchors at x = 0 and x = 2
        // sit at its ends. It gets a collider but no Rigidbody, which lets the tests see that
        // Initialize supplies one.
        GameObject* go = scene.CreateGameObject("Board");
        go->transform()->SetPosition({1.0f, 0.5f, 0.0f});
        go->AddComponent<BoxCollider>()->size = {2.0f, 0.2f, 1.0f};
        return go;
    }
    // A bare object with no body or joint: whatever a test later finds on it was added by that
    // test or by Initialize.
    GameObject* Anchor(const char* name, glm::vec3 at) {
        GameObject* go = scene.CreateGameObject(name);
        go->transform()->SetPosition(at);
        return go;
    }
    // Leaves Initialize to the caller, so that further fields such as the density can be set
    // first. The mechanism sits on its own object and reaches the board through a pointer.
    Rotate* MakeRotate(GameObject* board, const std::vector<ConnectAnchor>& anchors, float speed = 100.0f) {
        auto* rotate = scene.CreateGameObject("Mechanism")->AddComponent<Rotate>();
        rotate->board = board;
        rotate->connectAnchors = anchors;
        rotate->rotateSpeed = speed;
        return rotate;
    }
    // Ask again after another Initialize: the joints are rebuilt, so pointers from an earlier call
    // must not be kept.
    static std::vector<HingeJoint*> Hinges(GameObject* go) { return go->GetComponents<HingeJoint>(); }
};

TEST_F(HingedBoardTest, RotateHingesAndDrivesTheBoardByItsAnchorsAndSpeed) {
    // The motor runs when the speed is not zero and there are fewer than two anchors; two hinges
    // already hold the board in place.
    struct Case {
        const char* name;
        int anchors;
        float speed;
        bool motor;
    };
    const Case cases[] = {
        {"no anchors: the board's own origin, driven", 0, 100.0f, true},
        {"one anchor: there, driven", 1, 100.0f, true},
        {"two anchors: held at both, no motor", 2, 100.0f, false},
        {"speed 0: a free hinge", 1, 0.0f, false},
        {"no anchors at speed 0: free about the origin", 0, 0.0f, false},
    };
    const glm::vec3 points[] = {{0.2f, 0.5f, 0.0f}, {1.8f, 0.5f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* board = PlainBoard();
        std::vector<ConnectAnchor> anchors;
        // The anchors say Fixed, yet hinges are expected below: Rotate does not choose its joint
        // by the anchor's type, unlike RotateLink.
        for (int i = 0; i < c.anchors; ++i)
            anchors.push_back({Anchor("Anchor", points[i])->transform(), {}, JointType::Fixed});
        MakeRotate(board, anchors, c.speed)->Initialize();

        const auto hinges = Hinges(board);
        // An empty anchor list still gives one hinge, hence the lower bound of 1.
        ASSERT_EQ(hinges.size(), static_cast<size_t>(std::max(1, c.anchors)));
        for (size_t i = 0; i < hinges.size(); ++i) {
            // The board is neither turned nor scaled, so subtracting its position gives the local
            // point: 0.2 - 1 = -0.8 for the first anchor and 1.8 - 1 = 0.8 for the second. Without
            // anchors the hinge sits at the local origin.
            const glm::vec3 local = c.anchors == 0 ? glm::vec3(0.0f) : points[i] - glm::vec3(1.0f, 0.5f, 0.0f);
            EXPECT_NEAR(glm::distance(hinges[i]->anchor, local), 0.0f, 1e-5f);
            EXPECT_EQ(hinges[i]->axis, glm::vec3(0.0f, 0.0f, 1.0f));
            EXPECT_EQ(hinges[i]->useMotor, c.motor);
        }
        if (c.motor) {
            // Both driven cases use speed 100, so the literal holds for either; the speed reaches
            // the motor unscaled.
            EXPECT_FLOAT_EQ(hinges[0]->motor.targetVelocity, 100.0f);
            EXPECT_FLOAT_EQ(hinges[0]->motor.force, 9999999.0f);
            EXPECT_FALSE(hinges[0]->motor.freeSpin);
        }
    }
}

TEST_F(HingedBoardTest, AnAnchorWithoutABodyJoinsTheWorldAndIsHeldOnTheBoard) {
    GameObject* board = PlainBoard();
    GameObject* post = Anchor("Post", {3.0f, 1.0f, 0.0f});
    auto* postBody = post->AddComponent<Rigidbody>();
    GameObject* free = Anchor("Free", {0.0f, 0.5f, 0.0f});
    GameObject* held = Anchor("Held", {2.0f, 0.5f, 0.0f});
    // Added before Initialize and connected to nothing, so that a joint replaced or reconnected by
    // Initialize would show up in the checks at the end.
    auto* existing = held->AddComponent<FixedJoint>();
    Rotate* rotate =
        MakeRotate(board, {{free->transform(), {}, JointType::Hinge}, {held->transform(), postBody, JointType::Hinge}});
    rotate->Initialize();

    const auto hinges = Hinges(board);
    ASSERT_EQ(hinges.size(), 2u);
    // Hinges come in the order of the anchor list: the first anchor named no body and its hinge
    // joins the world, the second named the post's.
    EXPECT_FALSE(hinges[0]->connectedBody);
    EXPECT_EQ(hinges[1]->connectedBody.Get(), postBody);
    // Each anchor object becomes a body fixed to the board, unless it already had a fixed joint.
    ASSERT_NE(free->GetComponent<FixedJoint>(), nullptr);
    EXPECT_EQ(free->GetComponent<FixedJoint>()->connectedBody.Get(), rotate->rigidbody());
    EXPECT_NE(free->GetComponent<Rigidbody>(), nullptr);
    EXPECT_EQ(held->GetComponents<FixedJoint>().size(), 1u);
    EXPECT_FALSE(existing->connectedBody);
}

TEST_F(HingedBoardTest, RotateMakesAFloatingObstacleInThePlayPlaneAndLogsIt) {
    LogCapture log;
    GameObject* board = PlainBoard();
    Rotate* rotate = MakeRotate(board, {});
    rotate->boardDensityCoefficient = 0.3f;
    rotate->Initialize();

    EXPECT_EQ(board->layer(), Layer("Obstacle"));
    auto* body = board->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(rotate->rigidbody(), body);
    // Locks movement along z but no rotation, so the board stays in the play plane and can still
    // turn about its hinge.
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezePositionZ);
    auto* water = board->GetComponent<WaterObject>();
    ASSERT_NE(water, nullptr);
    EXPECT_FLOAT_EQ(water->slamForceCoefficient, 6.0f);
    EXPECT_FLOAT_EQ(water->suctionForceCoefficient, 6.0f);
    EXPECT_TRUE(water->convexifyMesh && water->simplifyMesh);
    EXPECT_EQ(water->targetTriangleCount, 64);
    // No frame has run yet, so the simulation mesh has to be built within Initialize itself.
    EXPECT_FALSE(water->simMesh().Empty());
    EXPECT_NE(board->GetComponent<MassFromVolume>(), nullptr);
    ASSERT_NE(board->GetComponent<FloatObject>(), nullptr);
    EXPECT_FLOAT_EQ(board->GetComponent<FloatObject>()->fluidDensityCoefficient, 0.3f);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Initialize Rotate Success!!!"));
}

// Joints depend on the anchor list and are made anew, while colliders, bodies and water parts are
// kept. Two anchors initialized twice must give 2 hinges, not 4.
TEST_F(HingedBoardTest, InitializingTwiceRebuildsTheJointsAndReusesTheRest) {
    GameObject* board = PlainBoard();
    GameObject* a = Anchor("A", {0.2f, 0.5f, 0.0f});
    GameObject* b = Anchor("B", {1.8f, 0.5f, 0.0f});
    Rotate* rotate =
        MakeRotate(board, {{a->transform(), {}, JointType::Hinge}, {b->transform(), {}, JointType::Hinge}});
    rotate->Initialize();
    rotate->Initialize();
    EXPECT_EQ(Hinges(board).size(), 2u);
    EXPECT_EQ(board->GetComponents<BoxCollider>().size(), 1u);
    EXPECT_EQ(board->GetComponents<Rigidbody>().size(), 1u);
    EXPECT_EQ(board->GetComponents<WaterObject>().size(), 1u);
    EXPECT_EQ(board->GetComponents<FloatObject>().size(), 1u);
    EXPECT_EQ(a->GetComponents<FixedJoint>().size(), 1u);
    // Down to one anchor: the one hinge left is driven again.
    rotate->connectAnchors.pop_back();
    rotate->Initialize();
    ASSERT_EQ(Hinges(board).size(), 1u);
    EXPECT_TRUE(Hinges(board)[0]->useMotor);

    auto* link = scene.CreateGameObject("Link")->AddComponent<RotateLink>();
    GameObject* heavy = PlainBoard();
    link->board = heavy;
    link->boardLayerMask = LayerMask(1u << 9);
    // One anchor of each kind, so a joint left over from the first Initialize would raise either
    // count to 2.
    link->connectAnchors = {{a->transform(), {}, JointType::Hinge}, {b->transform(), {}, JointType::Fixed}};
    link->Initialize();
    link->Initialize();
    EXPECT_EQ(Hinges(heavy).size(), 1u);
    EXPECT_EQ(heavy->GetComponents<FixedJoint>().size(), 1u);
}

TEST_F(HingedBoardTest, RotateLinkJoinsAHeavyBoardByKindOnTheLayerOfItsMask) {
    LogCapture log;
    GameObject* board = PlainBoard();
    GameObject* bank = Anchor("Bank", {0.0f, 0.5f, 0.0f});
    GameObject* prop = Anchor("Prop", {2.0f, 0.5f, 0.0f});
    auto* propBody = prop->AddComponent<Rigidbody>();
    auto* link = scene.CreateGameObject("Link")->AddComponent<RotateLink>();
    link->board = board;
    // 256 is 2^8, so the board goes to layer 8, and the log line carries that layer number rather
    // than the raw mask.
    link->boardLayerMask = LayerMask(256);
    link->connectAnchors = {{bank->transform(), {}, JointType::Hinge}, {prop->transform(), propBody, JointType::Fixed}};
    link->Initialize();

    EXPECT_EQ(board->layer(), 8);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "boardLayerMask: 8"));
    EXPECT_FALSE(log.Contains("boardLayerMask: 256"));
    EXPECT_FLOAT_EQ(board->GetComponent<Rigidbody>()->mass(), 4000.0f);
    EXPECT_EQ(board->GetComponent<Rigidbody>()->constraints(), RigidbodyConstraints::None);
    const auto hinges = Hinges(board);
    ASSERT_EQ(hinges.size(), 1u);
    EXPECT_FALSE(hinges[0]->connectedBody);
    // The axis is x here, where Rotate hinges about z; the body is also left without constraints.
    EXPECT_EQ(hinges[0]->axis, glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_FALSE(hinges[0]->useMotor);
    // The bank at x = 0 less the board's x = 1 gives -1, the board's left end.
    EXPECT_NEAR(glm::distance(hinges[0]->anchor, glm::vec3(-1.0f, 0.0f, 0.0f)), 0.0f, 1e-5f);
    const auto fixed = board->GetComponents<FixedJoint>();
    ASSERT_EQ(fixed.size(), 1u);
    EXPECT_EQ(fixed[0]->connectedBody.Get(), propBody);
    // The bank is fixed to the board as its own body, although the board's hinge there joins the
    // world.
    EXPECT_EQ(bank->GetComponent<FixedJoint>()->connectedBody.Get(), board->GetComponent<Rigidbody>());
    EXPECT_EQ(board->GetComponent<WaterObject>(), nullptr);
    EXPECT_EQ(board->GetComponent<FloatObject>(), nullptr);
}

// The layer is the rounded base-2 logarithm of the mask, not its lowest set bit: 3 has bits 0 and
// 1 set but gives layer 2. A mask names its layer exactly when a single bit is set.
TEST_F(HingedBoardTest, LayerMasksGiveTheNearestLayerAndAnEmptyMaskKeepsTheLayer) {
    // 3 is 2^1.58: layer 2; 2^31 (the last layer) stays exact in single precision.
    const std::pair<uint32_t, int> cases[] = {{1u, 0}, {3u, 2}, {1u << 15, 15}, {1u << 31, 31}, {0u, 5}};
    for (const auto& [mask, layer] : cases) {
        SCOPED_TRACE(mask);
        GameObject* board = PlainBoard();
        // Layer 5 differs from the results of the non-empty masks, so a layer that was never
        // written cannot pass for one of them.
        board->SetLayer(5);
        auto* link = scene.CreateGameObject("Link")->AddComponent<RotateLink>();
        link->board = board;
        link->boardLayerMask = LayerMask(mask);
        link->Initialize();
        EXPECT_EQ(board->layer(), layer);
    }
}

TEST_F(HingedBoardTest, TheDrivenBoardTurnsAtItsSpeedUnderPhysics) {
    GameObject* board = PlainBoard();
    MakeRotate(board, {}, 90.0f)->Initialize();
    // The motor drives the body through the simulation, so the speed can be measured only after
    // some steps.
    Steps(50);
    // A quarter turn a second about the board's own origin, which stays where it was.
    EXPECT_NEAR(Hinges(board)[0]->velocity(), 90.0f, 2.0f);
    EXPECT_NEAR(glm::distance(board->transform()->position(), glm::vec3(1.0f, 0.5f, 0.0f)), 0.0f, 0.02f);
    // Turning about z keeps the board's up vector in the x-y plane; a z part would mean that it
    // had tipped out of it.
    EXPECT_NEAR(board->transform()->up().z, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace Ondrel::Game::Testing
