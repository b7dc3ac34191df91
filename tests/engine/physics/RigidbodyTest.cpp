/*
 * Covers the behaviour of a single rigid body: forces, drag, constraints, kinematic switches and
 * moves, speed caps, compound shapes and sleep. Most tests build a small scene, step it and
 * compare with a value worked out from the 0.02 s step. Many take one step before changing a body,
 * because a body already in the world follows different paths from one that is still to be added.
 * Gravity and drag are turned off where they would blur the number under test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestScene.h"
#include "engine/physics/CapsuleCollider.h"

using namespace Engine;
using Engine::Testing::PhysicsTestScene;

namespace {

// Adds forces from FixedUpdate, once.
struct Pusher : Component {
    glm::vec3 force{0.0f};
    ForceMode mode = ForceMode::Force;
    bool torque = false;
    int remaining = 1;
    void FixedUpdate() override {
        // The check comes before the decrement: with remaining = 1 the first call pushes and
        // leaves 0, and later calls return here.
        if (remaining-- <= 0) return;
        auto* rb = GetComponent<Rigidbody>();
        if (torque)
            rb->AddTorque(force, mode);
        else
            rb->AddForce(force, mode);
    }
};

}  // namespace

// The ground's top is at y = 0, so a unit box rests with its centre at 0.5. Three seconds cover
// the fall and the settling.
TEST(RigidbodyTest, FallingBoxComesToRestOnStaticGround) {
    PhysicsTestScene t;
    t.StaticBox({0, -0.5f, 0}, {10, 1, 10});
    Rigidbody* box = t.DynamicBox({0, 3, 0});
    t.Step(150);
    const glm::vec3 p = box->transform()->position();
    EXPECT_NEAR(p.y, 0.5f, 0.02f);
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    EXPECT_LT(glm::length(box->velocity()), 0.05f);
}

TEST(RigidbodyTest, ForceModesChangeVelocityOnceByTheirRule) {
    struct Case {
        ForceMode mode;
        bool torque;
        float expected;  // change of speed along the vector, for 4 units on a 2 kg body
    };
    const float dt = 0.02f;
    // For 4 units on 2 kg this gives 0.04, 0.08, 2 and 4: Force uses both time and mass,
    // Acceleration only time, Impulse only mass, and VelocityChange neither.
    const Case cases[] = {
        {ForceMode::Force, false, 4.0f * dt / 2.0f},
        {ForceMode::Acceleration, false, 4.0f * dt},
        {ForceMode::Impulse, false, 4.0f / 2.0f},
        {ForceMode::VelocityChange, false, 4.0f},
        // Angular acceleration and velocity change ignore the inertia as well.
        {ForceMode::Acceleration, true, 4.0f * dt},
        {ForceMode::VelocityChange, true, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << (c.torque ? " torque" : " force"));
        PhysicsTestScene t;
        // The uneven box keeps inertia from hiding. About z it is 2 x (1 + 4) / 12 = 0.83, so a
        // torque that wrongly divided by it would give 0.096 instead of 0.08.
        Rigidbody* rb = t.DynamicBox({0, 0, 0}, {1, 2, 3}, 2.0f);
        rb->SetUseGravity(false);
        rb->SetAngularDrag(0.0f);
        // Raised so that the cap on angular speed cannot cut the expected 4 rad/s.
        rb->maxAngularVelocity = 100.0f;
        auto* p = rb->gameObject()->AddComponent<Pusher>();
        p->force = {0, 0, 4};
        p->mode = c.mode;
        p->torque = c.torque;
        t.Step();  // Start runs, the push goes in with this step
        t.Step();
        const glm::vec3 v = c.torque ? rb->angularVelocity() : rb->velocity();
        EXPECT_NEAR(v.z, c.expected, 1e-4f);
        t.Step(3);  // applied once only
        const glm::vec3 later = c.torque ? rb->angularVelocity() : rb->velocity();
        EXPECT_NEAR(later.z, c.expected, 1e-4f);
    }
}

TEST(RigidbodyTest, DragKeepsOneOverOnePlusDragTimesStepOfTheSpeedEachStep) {
    const float dt = 0.02f;
    // A drag of 10 keeps 1 / 1.2 of the speed per step, so 3 falls to about 0.48 in ten steps. The
    // steps multiply, which lets two stretches with different drag be chained below.
    auto kept = [&](float drag, int steps) { return std::pow(1.0 / (1.0 + drag * dt), steps); };
    for (const bool angular : {false, true})
        for (const float drag : {0.0f, 0.5f, 2.0f, 10.0f}) {
            SCOPED_TRACE(testing::Message() << (angular ? "angular drag " : "drag ") << drag);
            PhysicsTestScene t;
            Rigidbody* rb = t.DynamicBox({0, 0, 0});
            rb->SetUseGravity(false);
            rb->maxAngularVelocity = 100.0f;
            rb->SetDrag(angular ? 0.0f : drag);
            rb->SetAngularDrag(angular ? drag : 0.0f);
            auto speed = [&] { return angular ? rb->angularVelocity().y : rb->velocity().x; };
            if (angular)
                rb->SetAngularVelocity({0, 3, 0});
            else
                rb->SetVelocity({3, 0, 0});
            t.Step(10);
            EXPECT_NEAR(speed(), 3.0 * kept(drag, 10), 1e-4);
            // A new value holds from the next step on.
            angular ? rb->SetAngularDrag(0.5f * drag + 1.0f) : rb->SetDrag(0.5f * drag + 1.0f);
            t.Step(5);
            // The second drag is half the first plus 1, so even the case that began without drag
            // has to slow down now.
            EXPECT_NEAR(speed(), 3.0 * kept(drag, 10) * kept(0.5f * drag + 1.0f, 5), 1e-4);
        }
}

TEST(RigidbodyTest, SettingsOfABodyInTheWorldReachTheSimulationWhenSet) {
    PhysicsTestScene t;
    Rigidbody* rb = t.DynamicBox({0, 5, 0});
    // Puts the body into the world, so the setters below act on a live simulation body rather than
    // on settings still waiting to be used.
    t.Step();
    rb->SetMass(4.0f);
    EXPECT_FLOAT_EQ(rb->inverseMass(), 0.25f);
    rb->SetVelocity({1, 2, 3});
    rb->SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ);
    // Freezing an axis removes the speed along it at once, without waiting for a step. The free y
    // axis keeps its 2.
    EXPECT_EQ(rb->velocity(), glm::vec3(0, 2, 0));
    rb->SetUseGravity(false);
    t.Step();
    EXPECT_FLOAT_EQ(rb->velocity().y, 2.0f);
    // A kinematic switch waits for the next step and starts the body at rest there.
    rb->SetKinematic(true);
    // The switch is still pending, so the mass counts as before. Once it has taken effect, a
    // kinematic body reports an inverse mass of 0.
    EXPECT_EQ(rb->inverseMass(), 0.25f);
    t.Step();
    EXPECT_EQ(rb->inverseMass(), 0.0f);
    rb->SetKinematic(false);
    // Set while the switch back is still waiting, so this speed is dropped: the next step starts
    // the body at rest, and without gravity it stays there.
    rb->SetVelocity({0, 5, 0});
    t.Step();
    EXPECT_EQ(rb->velocity(), glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(rb->inverseMass(), 0.25f);
}

TEST(RigidbodyTest, PreStepHookForcesGoInEveryStepAsImpulses) {
    PhysicsTestScene t;
    Rigidbody* rb = t.DynamicSphere({0, 0, 0}, 0.5f, 4.0f);
    rb->SetUseGravity(false);
    int calls = 0;
    float seenDt = 0;
    // The lambda refers to locals of this test, and it is removed again before they go out of
    // scope.
    const ListenerId id = t.world.AddPreStep([&](float dt) {
        ++calls;
        seenDt = dt;
        // Pushing at the centre of mass adds no spin, so the whole push shows up in the linear
        // speed.
        rb->AddForceAtPosition({8, 0, 0}, rb->worldCenterOfMass());
    });
    t.Step(10);
    EXPECT_EQ(calls, 10);
    EXPECT_FLOAT_EQ(seenDt, 0.02f);
    // Each step adds 8 x 0.02 / 4 = 0.04 m/s, so ten steps give 0.4. A force applied once, or kept
    // on top of the next one, would miss this.
    EXPECT_NEAR(rb->velocity().x, 10 * 8.0f * 0.02f / 4.0f, 1e-4f);
    EXPECT_TRUE(t.world.RemovePreStep(id));
    t.Step(5);
    EXPECT_EQ(calls, 10);
}

TEST(RigidbodyTest, KinematicSwitchKeepsPoseAndFollowsTheTransform) {
    PhysicsTestScene t;
    t.StaticBox({0, -0.5f, 0}, {10, 1, 10});
    Rigidbody* rb = t.DynamicBox({0, 5, 0});
    rb->transform()->SetEulerAngles({0, 30, 10});
    t.Step(20);
    const glm::vec3 pos = rb->transform()->position();
    const glm::quat rot = rb->transform()->rotation();
    // Makes sure the body was falling when it is switched, so that a kept pose and zero speed mean
    // something.
    ASSERT_LT(pos.y, 4.9f);

    rb->SetKinematic(true);
    t.Step(30);
    // Compared exactly: while kinematic, the transform must not drift even by rounding.
    EXPECT_EQ(rb->transform()->position(), pos);
    EXPECT_EQ(rb->transform()->rotation(), rot);
    EXPECT_EQ(rb->velocity(), glm::vec3(0.0f));

    // Moved by code: the body goes along and queries find it there at once.
    rb->transform()->SetPosition({3, 2, 0});
    RaycastHit hit;
    // Asked before any step has run since the move, so the query itself must see the new position.
    EXPECT_TRUE(Physics::Raycast({3, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody, rb);
    t.Step();
    EXPECT_EQ(rb->transform()->position(), glm::vec3(3, 2, 0));

    rb->SetKinematic(false);
    t.Step();
    EXPECT_NEAR(rb->transform()->position().x, 3.0f, 1e-5f);
    EXPECT_LT(rb->transform()->position().y, 2.0f);  // falls again from where it was put
}

// The pusher moves 0.04 m per step, which is 2 m/s. The gap to the ball is 0.6 m, so they meet
// after about 15 of the 25 moves, and at the end the pusher's face is at x = 1.5.
TEST(RigidbodyTest, KinematicBodyPushesDynamicOnes) {
    PhysicsTestScene t;
    Rigidbody* pusher = t.DynamicBox({0, 0, 0});
    pusher->SetKinematic(true);
    Rigidbody* ball = t.DynamicSphere({1.6f, 0, 0});
    ball->SetUseGravity(false);
    for (int i = 1; i <= 25; ++i) {
        pusher->transform()->SetPosition({0.04f * static_cast<float>(i), 0, 0});
        t.Step();
    }
    EXPECT_GT(ball->transform()->position().x, 1.75f);
    EXPECT_GT(ball->velocity().x, 0.5f);
}

// A held body put somewhere else by Teleport arrives as if it had always stood there: a ball it
// jumps past and a ball it lands against stay put, where the same jump as a move hurls the one it
// lands against.
TEST(RigidbodyTest, TeleportedKinematicBodyPushesNothingOnTheWayOrWhereItLands) {
    // The plain move is the control case: it shows that this layout does hurl a ball, so the quiet
    // result of Teleport is not down to the placement.
    for (const bool teleport : {true, false}) {
        SCOPED_TRACE(teleport ? "teleport" : "move");
        PhysicsTestScene t;
        Rigidbody* held = t.DynamicBox({-6, 0, 0});
        held->SetKinematic(true);
        Rigidbody* passed = t.DynamicSphere({0, 0, 0});
        // Its near side is at 6.5, exactly where the face of the held box ends up, so they touch
        // on landing. The other ball is in the middle of the path.
        Rigidbody* there = t.DynamicSphere({7.0f, 0, 0});
        for (Rigidbody* ball : {passed, there}) ball->SetUseGravity(false);
        // Runs once the body is in the world. As a move, 12 m in one step of 0.02 s amounts to 600
        // m/s, and that speed is what a contact would pass on.
        t.Step();
        if (teleport)
            held->Teleport({6, 0, 0}, glm::quat(1, 0, 0, 0));
        else
            held->MovePosition({6, 0, 0});
        for (int i = 0; i < 5; ++i) t.Step();
        // Taking the faster of the two means that disturbing either ball fails the teleport case.
        const float fastest = std::max(glm::length(passed->velocity()), glm::length(there->velocity()));
        if (teleport) {
            EXPECT_LT(fastest, 0.01f);
            EXPECT_NEAR(held->transform()->position().x, 6.0f, 1e-5f);
            // The jump must not leave a speed behind on the held body itself either.
            EXPECT_LT(glm::length(held->velocity()), 1e-4f);
        } else {
            EXPECT_GT(fastest, 1.0f) << "the fixture no longer shows what a move does";
        }
    }
}

// Moved by frame code at 60 frames a second against 50 steps: steps see one frame's move or two.
// The body still moves at one pace, and a box resting on it rides along instead of slipping back.
TEST(RigidbodyTest, KinematicBodyMovedEveryFrameCarriesWhatRestsOnItAtItsPace) {
    PhysicsTestScene t;
    Rigidbody* raft = t.DynamicBox({0, 0, 0}, {2.4f, 0.3f, 1.6f});
    raft->SetKinematic(true);
    Rigidbody* box = t.DynamicBox({0, 0.66f, 0}, {1, 1, 1}, 8.0f);
    // A frame moves the raft 0.025 m. Dividing what a step sees by 0.02 s would give 1.25 m/s for
    // one frame's move and 2.5 for two, never the real 1.5, so the speed has to be evened out
    // across steps.
    const float frame = 1.0f / 60.0f, speed = 1.5f;
    float x = 0.0f, slowest = speed, fastest = 0.0f, offset = 0.0f;
    for (int i = 0; i < 240; ++i) {
        t.scene.Tick(frame);
        if (i < 30) continue;  // settled on the raft first
        x += speed * frame;
        // Set after the Tick, so the simulation first sees this position in the next frame.
        raft->transform()->SetPosition({x, 0, 0});
        // The box slips back while it picks up speed. Its offset is taken after that, so the last
        // check measures only later slipping.
        if (i == 90) offset = box->transform()->position().x - x;  // up to speed after a second
        // Skips the first frames of the motion, where the raft is still getting going from rest.
        if (i > 32) {
            slowest = std::min(slowest, raft->velocity().x);
            fastest = std::max(fastest, raft->velocity().x);
        }
    }
    EXPECT_NEAR(slowest, speed, 0.01f);
    EXPECT_NEAR(fastest, speed, 0.01f);
    EXPECT_NEAR(box->transform()->position().x - x, offset, 0.03f);  // over the last 2.5 m
}

// The same demand for rotation: 1.5 degrees per frame must show as a steady 90 degrees per second,
// about 1.571 rad/s, and not as jumps between one and two frames' worth.
TEST(RigidbodyTest, KinematicBodyTurnedEveryFrameTurnsAtItsPaceInEveryStep) {
    PhysicsTestScene t;
    Rigidbody* wheel = t.DynamicBox({0, 0, 0}, {2.0f, 0.3f, 1.0f});
    wheel->SetKinematic(true);
    const float frame = 1.0f / 60.0f, rate = 90.0f;  // degrees per second about z
    // The starting values lie on the wrong side of the expected rate, so both must be replaced by
    // real readings for the checks to pass.
    float angle = 0.0f, slowest = 10.0f, fastest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        t.scene.Tick(frame);
        angle += rate * frame;
        wheel->transform()->SetEulerAngles({0, 0, angle});
        if (i > 2) {
            slowest = std::min(slowest, wheel->angularVelocity().z);
            fastest = std::max(fastest, wheel->angularVelocity().z);
        }
    }
    EXPECT_NEAR(slowest, glm::radians(rate), 0.01f);
    EXPECT_NEAR(fastest, glm::radians(rate), 0.01f);
}

TEST(RigidbodyTest, FrozenPositionZHoldsOnASlope) {
    PhysicsTestScene t;
    GameObject* slope = t.StaticBox({0, 0, 0}, {10, 1, 10});
    slope->transform()->SetEulerAngles({30, 0, 0});  // falls away along Z
    Rigidbody* rb = t.DynamicBox({0, 3, 0.25f});
    // Rotation about X and Y is frozen too, so the box cannot tip along the slope. Rotation about
    // Z stays free.
    rb->SetConstraints(RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotationX |
                       RigidbodyConstraints::FreezeRotationY);
    // Speed and force both aim along the frozen axis, as the slope's push does, and none of them
    // may get through.
    rb->SetVelocity({0, 0, 3});
    rb->AddForce({0, 0, 50});
    t.Step(100);
    // Compared exactly, which works because 0.25 has an exact float value: the axis must be held,
    // not pulled back after drifting.
    EXPECT_EQ(rb->transform()->position().z, 0.25f);
    EXPECT_EQ(rb->velocity().z, 0.0f);
    EXPECT_GT(rb->transform()->position().y, 0.5f);  // held on the slope, not slid off it
}

TEST(RigidbodyTest, AngularSpeedIsCappedByTheWorldDefaultUnlessTheBodySetsItsOwn) {
    PhysicsTestScene t;
    t.world.defaultMaxAngularSpeed = 10.0f;
    Rigidbody* a = t.DynamicSphere({0, 0, 0});
    Rigidbody* b = t.DynamicSphere({5, 0, 0});
    a->SetUseGravity(false);
    b->SetUseGravity(false);
    a->SetAngularDrag(0.0f);
    b->SetAngularDrag(0.0f);
    // A body's own cap replaces the world's default even when it is higher, so it is not the
    // smaller of the two that counts.
    b->maxAngularVelocity = 50.0f;
    t.Step();
    a->SetAngularVelocity({0, 0, 100});
    b->SetAngularVelocity({0, 0, 100});
    // The cap is applied in the step: both were set to 100 and must come out at 10 and 50. With
    // drag at zero nothing else slows them.
    t.Step();
    EXPECT_NEAR(glm::length(a->angularVelocity()), 10.0f, 1e-3f);
    EXPECT_NEAR(glm::length(b->angularVelocity()), 50.0f, 1e-3f);
}

// The result is the linear speed plus the spin crossed with the offset. A spin of 2 about z at an
// offset of 1 along y adds -2 along x, so 1 becomes -1.
TEST(RigidbodyTest, PointVelocityAddsSpinAboutTheCentreOfMass) {
    PhysicsTestScene t;
    Rigidbody* rb = t.DynamicBox({1, 2, 3});
    rb->SetUseGravity(false);
    t.Step();
    rb->SetVelocity({1, 0, 0});
    rb->SetAngularVelocity({0, 0, 2});
    const glm::vec3 v = rb->GetPointVelocity(rb->worldCenterOfMass() + glm::vec3(0, 1, 0));
    EXPECT_NEAR(v.x, 1.0f - 2.0f, 1e-5f);
    EXPECT_NEAR(v.y, 0.0f, 1e-5f);
}

TEST(RigidbodyTest, ChildCollidersFormOneBodyWithItsCentreOfMassBetweenThem) {
    PhysicsTestScene t;
    GameObject* root = t.scene.CreateGameObject("dumbbell");
    auto* rb = root->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    // Two equal spheres at -1 and 3 balance at x = 1, while the root itself, at 0, has no
    // collider. Taking the root as the centre of mass would make the push below turn the body.
    for (float x : {-1.0f, 3.0f}) {
        GameObject* end = t.scene.CreateGameObject("end", root->transform());
        end->transform()->SetLocalPosition({x, 0, 0});
        end->AddComponent<SphereCollider>()->radius = 0.5f;
    }
    t.Step();
    EXPECT_EQ(rb->colliders().size(), 2u);
    EXPECT_NEAR(rb->worldCenterOfMass().x, 1.0f, 1e-5f);
    // A push through the centre of mass moves without turning.
    rb->AddForce({0, 10, 0}, ForceMode::Impulse);
    t.Step(10);
    EXPECT_NEAR(glm::length(rb->angularVelocity()), 0.0f, 1e-4f);
    // An impulse of 10 giving 10 m/s also shows that the two colliders leave the body's default
    // mass at 1.
    EXPECT_NEAR(rb->velocity().y, 10.0f, 1e-4f);
}

TEST(RigidbodyTest, ScaleAndCapsuleDirectionShapeTheCollider) {
    PhysicsTestScene t;
    t.StaticBox({0, -0.5f, 0}, {20, 1, 20});
    GameObject* go = t.scene.CreateGameObject("log");
    go->transform()->SetPosition({0, 2, 0});
    go->transform()->SetLocalScale({2, 2, 2});
    auto* cap = go->AddComponent<CapsuleCollider>();
    cap->radius = 0.25f;
    // The height is the whole length, round ends included: 3 x scale 2 gives the 6 m expected of
    // the bounds.
    cap->height = 3.0f;
    cap->direction = 0;  // lying along X
    go->AddComponent<Rigidbody>();
    t.Step(150);
    EXPECT_NEAR(go->transform()->position().y, 0.5f, 0.02f);  // radius 0.25 x scale 2
    const Bounds b = cap->bounds();
    EXPECT_NEAR(b.size().x, 6.0f, 0.05f);
}

TEST(RigidbodyTest, DepenetrationSpeedIsCapped) {
    // A box sunk 0.4 m into the ground is pushed out no faster than its cap allows.
    for (float cap : {1.0f, 30.0f}) {
        SCOPED_TRACE(cap);
        PhysicsTestScene t;
        t.world.defaultMaxDepenetrationVelocity = cap;
        t.StaticBox({0, -0.5f, 0}, {10, 1, 10});
        Rigidbody* box = t.DynamicBox({0, 0.1f, 0});
        // With gravity off, the rise comes from the push out of the ground alone.
        box->SetUseGravity(false);
        t.Step(2);  // the first step builds the contact
        const float before = box->transform()->position().y;
        t.Step();
        // One step is measured. A cap of 1 m/s allows 0.02 m in it, while 30 would allow 0.6, more
        // than the 0.4 m depth, so there the rise must clearly exceed what the low cap permits.
        const float rise = box->transform()->position().y - before;
        if (cap == 1.0f)
            EXPECT_LE(rise, cap * 0.02f + 1e-3f);
        else
            EXPECT_GT(rise, 0.05f);
    }
}

// Both bodies fall on their own, although one transform is the child of the other. If the wheel
// also took on the car's movement, it would drop about twice as far.
TEST(RigidbodyTest, BodyUnderAMovingBodyKeepsItsOwnMotion) {
    PhysicsTestScene t;
    // The child is made first, so it comes before its parent in creation order.
    Rigidbody* wheel = t.DynamicSphere({2, 10, 0}, 0.3f, 1.0f, "wheel");
    Rigidbody* car = t.DynamicBox({0, 10, 0}, {1, 0.5f, 1}, 5.0f, "car");
    // The wheel keeps its world position at x = 2, clear of the car's side at 0.5, so contact
    // plays no part.
    wheel->transform()->SetParent(car->transform());
    t.Step(20);
    const float carDrop = 10.0f - car->transform()->position().y;
    const float wheelDrop = 10.0f - wheel->transform()->position().y;
    // Without a real drop the comparison of the two would pass trivially.
    ASSERT_GT(carDrop, 0.5f);
    EXPECT_NEAR(wheelDrop, carDrop, 1e-3f);
    EXPECT_NEAR(wheel->transform()->position().x, 2.0f, 1e-4f);
}

TEST(RigidbodyTest, SleepingBodiesWakeForForcesAndMoves) {
    PhysicsTestScene t;
    t.StaticBox({0, -0.5f, 0}, {10, 1, 10});
    Rigidbody* rb = t.DynamicBox({0, 0.5f, 0});
    t.Step(200);  // at rest long enough to fall asleep by itself
    EXPECT_TRUE(rb->IsSleeping());
    // 5 m/s lifts the box by nearly 0.1 m in one step, enough to pass 0.55 from its rest at 0.5.
    rb->AddForce({0, 5, 0}, ForceMode::VelocityChange);
    t.Step();
    EXPECT_FALSE(rb->IsSleeping());
    EXPECT_GT(rb->transform()->position().y, 0.55f);

    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    // Moving the transform must wake the body as well. If it slept on, it would hang at a height
    // of 3 instead of starting to fall.
    rb->transform()->SetPosition({2, 3, 0});
    t.Step();
    EXPECT_FALSE(rb->IsSleeping());
    EXPECT_LT(rb->transform()->position().y, 3.0f);
    rb->Sleep();
    // Takes effect at once, with no step needed before asking.
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
}

// Nothing touches the sleeping box directly, so moving its support has to wake it, or it would
// stay in the air at 0.5. The shelf's top goes from 0 to -2, which puts the box's new rest at
// -1.5.
TEST(RigidbodyTest, StaticColliderMovedByCodeWakesWhatRestsOnIt) {
    PhysicsTestScene t;
    GameObject* shelf = t.StaticBox({0, -0.5f, 0}, {4, 1, 4});
    Rigidbody* rb = t.DynamicBox({0, 0.5f, 0});
    t.Step(200);
    ASSERT_TRUE(rb->IsSleeping());
    shelf->transform()->SetPosition({0, -2.5f, 0});  // the shelf drops away
    t.Step(40);
    EXPECT_NEAR(rb->transform()->position().y, -1.5f, 0.05f);
}
