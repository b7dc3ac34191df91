/*
 * Drives a toy car through a simulated scene one physics step at a time and checks what it does to
 * its wheels, body, engine sound and smoke. A test builds its ground, walls or triggers, switches
 * or resets the car, advances the scene and reads the state back. Reported game ends arrive
 * through a callback in one shared list, so both their order and their number can be compared. The
 * tasks returned by switches and resets are not awaited, so checks made before the next step cover
 * the call itself and later ones cover the frames it waits for.
 */
#include <algorithm>

#include "engine/physics/Collision.h"
#include "engine/render/ParticleSystem.h"
#include "engine/vehicle/WheelController.h"
#include "tests/game/LevelPlayFixture.h"

using namespace Engine;

namespace Ondrel::Game::Testing {
namespace {

class CarTest : public LevelPlayFixture {
protected:
    Car* MakeCar(glm::vec3 at, bool withWheels = true) {
        Car* car = ToyCar(at, withWheels);
        car->OnGameOver.Add([this](bool won) { results.push_back(won); });
        return car;
    }

    std::vector<AudioRequest> EngineRequests() const {
        std::vector<AudioRequest> out;
        // Volume changes neither stop nor start the loop, and letting them in would shift the
        // fixed positions at which the tests look for stops and plays.
        for (const auto& r : audio->requests())
            if (r.clip == "engine_loop" && r.kind != AudioRequest::Kind::Volume) out.push_back(r);
        return out;
    }

    std::vector<bool> results;
};

TEST_F(CarTest, EveryStepBrakesWithTheMotorOffAndDrivesWithItOnAlsoWhileKinematic) {
    // Blocks are given by centre and full size: 1 thick around y = -0.5 puts the top at y = 0, and
    // the ground runs from x = -15 to 15.
    Block("Ground", {0.0f, -0.5f, 0.0f}, {30.0f, 1.0f, 4.0f});
    Car* car = MakeCar({-5.0f, 0.0f, 0.0f});
    ASSERT_EQ(car->wheels.size(), 4u);
    Steps(25);
    for (auto& w : car->wheels) {
        EXPECT_FLOAT_EQ(w->brakeTorque, 3000.0f);
        EXPECT_FLOAT_EQ(w->motorTorque, 0.0f);
    }
    const float parkedAt = car->transform()->position().x;

    car->SwitchMotor(true).Forget();
    EXPECT_TRUE(car->motorRunning());  // before the sound's stop completes
    // A kinematic body is not moved by forces, but the torques are still expected on the wheels
    // after a single step.
    car->rigidbody()->SetKinematic(true);
    Steps(1);
    for (auto& w : car->wheels) {
        EXPECT_FLOAT_EQ(w->motorTorque, 1000.0f);
        EXPECT_FLOAT_EQ(w->brakeTorque, 0.0f);
    }
    car->rigidbody()->SetKinematic(false);
    Steps(100);
    EXPECT_GT(car->transform()->position().x, parkedAt + 2.0f);

    // Disabling brakes every wheel and straightens it.
    car->wheels[0]->steerAngle = 10.0f;
    // The steering angle was made nonzero so that the zero below can only come from disabling. No
    // step runs before the checks, so the wheels must be braked within the call.
    car->SetEnabled(false);
    for (auto& w : car->wheels) {
        EXPECT_FLOAT_EQ(w->brakeTorque, 3000.0f);
        EXPECT_FLOAT_EQ(w->motorTorque, 0.0f);
        EXPECT_FLOAT_EQ(w->steerAngle, 0.0f);
    }
}

TEST_F(CarTest, EachStepTakesTheClampedShareOfTheZVelocityAwayButNotFromAKinematicBody) {
    struct Case {
        float factor, keptShare;
    };
    const Case cases[] = {{0.9f, 0.1f}, {0.0f, 1.0f}, {1.0f, 0.0f}, {-0.5f, 1.0f}, {1.5f, 0.0f}};
    // Without wheels or gravity, the correction is the only thing meant to change the velocity, so
    // x and y must come through unchanged.
    Car* car = MakeCar({0.0f, 5.0f, 0.0f}, false);
    car->rigidbody()->SetUseGravity(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factor);
        car->velocityCorrectionFactor = c.factor;
        car->rigidbody()->SetVelocity({1.0f, 0.5f, 2.0f});
        Steps(1);
        const glm::vec3 v = car->rigidbody()->velocity();
        EXPECT_NEAR(v.z, 2.0f * c.keptShare, 1e-4f);
        EXPECT_NEAR(v.x, 1.0f, 1e-4f);
        EXPECT_NEAR(v.y, 0.5f, 1e-4f);
    }
    // A kinematic car is moved by nobody: its pose stays as set.
    car->rigidbody()->SetKinematic(true);
    const glm::vec3 held = car->transform()->position();
    // The body last moved at 1 m/s along x, so if it were still dynamic these five steps would
    // carry it 0.1 m away.
    Steps(5);
    EXPECT_EQ(car->transform()->position(), held);
}

TEST_F(CarTest, AWinTriggerAndThenAFailSurfaceEachReportTheEndAndStopTheMotor) {
    Block("Ground", {0.0f, -0.5f, 0.0f}, {30.0f, 1.0f, 4.0f});
    // The win area is a trigger the car can drive through, from x = -0.25 to 0.25; the fail block
    // at 2.75 to 3.25 is solid and stops it.
    Block("Win", {0.0f, 0.5f, 0.0f}, {0.5f, 1.0f, 4.0f}, true);
    Block("Fail", {3.0f, 1.0f, 0.0f}, {0.5f, 2.0f, 4.0f});
    Car* car = MakeCar({-3.0f, 0.0f, 0.0f});
    Steps(25);
    EXPECT_TRUE(results.empty());  // standing on the ground ends nothing

    car->SwitchMotor(true).Forget();
    for (int i = 0; i < 200 && results.empty(); ++i) Steps(1);
    ASSERT_EQ(results, std::vector<bool>{true});
    EXPECT_FALSE(car->motorRunning());

    // Driven on into a fail wall after the win: the end is reported again, as a loss, though
    // only the front wheels reach the wall.
    car->SwitchMotor(true).Forget();
    for (int i = 0; i < 200 && results.size() < 2; ++i) Steps(1);
    ASSERT_GE(results.size(), 2u);
    EXPECT_TRUE(results[0]);
    EXPECT_FALSE(results[1]);
    EXPECT_FALSE(car->motorRunning());
}

TEST_F(CarTest, ACarFallingOutOfTheLevelLosesOnce) {
    Car* car = MakeCar({0.0f, 0.0f, 0.0f});
    car->SwitchMotor(true).Forget();
    Steps(150);  // three seconds of falling with nothing below: about 44 m
    ASSERT_LT(car->transform()->position().y, Car::FallenHeight);
    // The whole list is compared, so a second report during the steps the car spends below the
    // limit would fail here.
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FALSE(car->motorRunning());
}

// A driving car that gains no ground (its wheels find no grip, as when pinned or bogged down) or
// lies on its roof ends the attempt as lost, once; a car waiting with its motor off is never stuck.
TEST_F(CarTest, ACarThatMakesNoHeadwayOrLiesOnItsRoofWhileDrivingLosesOnce) {
    struct Case {
        const char* name;
        bool grip;
        bool roof;
        bool motor;
        float lostAfter;  // seconds; 0: never
    };
    const Case cases[] = {{"going nowhere", false, false, true, 6.0f},
                          {"on its roof", true, true, true, 2.0f},
                          {"waiting with the motor off", true, false, false, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene.Clear();
        results.clear();
        Block("Ground", {0.0f, -0.5f, 0.0f}, {30.0f, 1.0f, 4.0f});
        Car* car = MakeCar({-5.0f, 0.0f, 0.0f});
        // With no torque the motor counts as running but the wheels push nothing, which keeps the
        // car in place.
        if (!c.grip) car->maxMotorTorque = 0.0f;
        if (c.roof) car->transform()->SetEulerAngles({0.0f, 90.0f, 180.0f});
        // Turned over, the body hangs below its pivot, so it is raised 0.4 to start clear of the
        // ground.
        car->SetStartPosition(car->transform()->position() + glm::vec3(0.0f, c.roof ? 0.4f : 0.0f, 0.0f));
        Steps(20);
        if (c.motor) car->SwitchMotor(true).Forget();
        int steps = 0;
        while (results.empty() && steps < 500) {
            Steps(1);
            ++steps;
        }
        if (c.lostAfter == 0.0f) {
            EXPECT_TRUE(results.empty());
            EXPECT_FALSE(car->stuck());
            continue;
        }
        ASSERT_EQ(results, std::vector<bool>{false});
        EXPECT_TRUE(car->stuck());
        EXPECT_FALSE(car->motorRunning());
        // Counting starts after the motor is switched on: 6 s are 300 steps and 2 s are 100, with
        // five steps of tolerance.
        EXPECT_NEAR(steps * 0.02f, c.lostAfter, 0.1f);
        // Eight more seconds exceed both limits, so a timer that started over would report a
        // second loss.
        Steps(400);
        EXPECT_EQ(results.size(), 1u) << "reported once";
    }
}

TEST_F(CarTest, TheEngineIdlesFromTheFirstFrameAndEachSwitchStopsItThenPlaysItAnew) {
    Car* car = MakeCar({0.0f, 3.0f, 0.0f}, false);
    Steps(1);
    auto r = EngineRequests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].channel, AudioChannelKind::Ambient);
    EXPECT_FLOAT_EQ(r[0].config.volume, 0.6f);
    EXPECT_FLOAT_EQ(r[0].config.fadeIn, 0.3f);
    EXPECT_EQ(r[0].config.source.Get(), car->gameObject());

    car->SwitchMotor(true).Forget();
    Steps(1);
    car->SwitchMotor(true).Forget();  // already running: stopped and started again
    Steps(1);
    car->SwitchMotor(false).Forget();
    Steps(1);
    r = EngineRequests();
    ASSERT_EQ(r.size(), 7u);
    const float volumes[] = {1.0f, 1.0f, 0.6f};
    // Entry 0 is the first idle sound, then each switch adds a stop and a play: for i = 1 the stop
    // is at 3 and the play at 4, seven entries in all.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r[1 + 2 * i].kind, AudioRequest::Kind::Stop);
        EXPECT_FLOAT_EQ(r[1 + 2 * i].fadeOut, 0.0f);
        EXPECT_EQ(r[2 + 2 * i].kind, AudioRequest::Kind::Play);
        EXPECT_FLOAT_EQ(r[2 + 2 * i].config.volume, volumes[i]);
        EXPECT_FLOAT_EQ(r[2 + 2 * i].config.fadeIn, 1.0f);
        EXPECT_FLOAT_EQ(r[2 + 2 * i].config.spatialBlend, 0.0f);
    }
}

TEST_F(CarTest, ResetHoldsTheCarOverTwoFrameEndsAndPutsItBackFacingAlongX) {
    Block("Ground", {0.0f, -0.5f, 0.0f}, {30.0f, 1.0f, 4.0f});
    Car* car = MakeCar({-5.0f, 0.0f, 0.0f});
    const glm::vec3 start = car->transform()->position();
    car->SetStartPosition(start);
    Steps(10);
    car->SwitchMotor(true).Forget();
    Steps(60);
    // A turn to 70 degrees and a tilt of 5 make sure the heading checked below was restored and
    // not just left alone.
    car->transform()->SetEulerAngles({0.0f, 70.0f, 5.0f});
    audio->ClearRequests();

    car->ResetCar().Forget();
    // No tick has run yet: stopping the motor, holding the body and stopping the wheels must all
    // happen inside the call.
    EXPECT_FALSE(car->motorRunning());
    EXPECT_TRUE(car->rigidbody()->isKinematic());
    for (auto& w : car->wheels) EXPECT_NEAR(w->angularVelocity(), 0.0f, 1e-3f);
    scene.Tick(0.02f);  // first frame end: moved back, still held
    EXPECT_NEAR(glm::distance(car->transform()->position(), start), 0.0f, 1e-4f);
    // A rotation and its negated quaternion are the same turn, so the absolute dot product is
    // compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(car->transform()->rotation(), Transform::FromEuler({0.0f, 90.0f, 0.0f}))), 1.0f,
                1e-5f);
    EXPECT_TRUE(car->rigidbody()->isKinematic());
    EXPECT_TRUE(EngineRequests().empty());
    scene.Tick(0.02f);  // second frame end: let go, engine idles again
    EXPECT_FALSE(car->rigidbody()->isKinematic());
    const auto r = EngineRequests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].kind, AudioRequest::Kind::Play);
    EXPECT_FLOAT_EQ(r[0].config.volume, 0.6f);
    EXPECT_FLOAT_EQ(r[0].config.fadeIn, 0.2f);

    // The wheels came along: the car settles on them and brakes.
    Steps(50);
    for (auto& w : car->wheels) EXPECT_TRUE(w->isGrounded());
    EXPECT_NEAR(car->transform()->position().x, start.x, 0.05f);
}

// A reset overtaken by a newer one leaves the car to the newer one: held for as long as that one
// says, whatever the older one would have done.
TEST_F(CarTest, ANewerResetHoldsTheCarForAsLongAsItAsks) {
    Block("Ground", {0.0f, -0.5f, 0.0f}, {30.0f, 1.0f, 4.0f});
    Car* car = MakeCar({-5.0f, 0.0f, 0.0f});
    car->SetStartPosition(car->transform()->position());
    Steps(10);
    bool hold = true;
    car->ResetCar().Forget();
    Steps(1);
    car->ResetCar([&hold] { return hold; }).Forget();
    // The first reset would let go after two frame ends; ten steps go well past that, so only the
    // newer condition can be holding the car.
    Steps(10);
    EXPECT_TRUE(car->rigidbody()->isKinematic());
    hold = false;
    Steps(2);
    EXPECT_FALSE(car->rigidbody()->isKinematic());
}

TEST_F(CarTest, AResetOrSwitchInFlightEndsQuietlyWhenTheCarIsDestroyed) {
    Car* car = MakeCar({0.0f, 3.0f, 0.0f});
    Steps(1);
    car->ResetCar().Forget();
    car->SwitchMotor(true).Forget();
    Object::Destroy(car->gameObject());
    Steps(3);  // the waits resume after the car is gone
    EXPECT_EQ(scene.FindByName("Car"), nullptr);
}

TEST_F(CarTest, SetStartPositionMakesTheCarDynamicAndKeepsItsTurnAndSpeed) {
    Car* car = MakeCar({0.0f, 5.0f, 0.0f}, false);
    car->rigidbody()->SetUseGravity(false);
    car->rigidbody()->SetKinematic(true);
    Steps(1);
    car->rigidbody()->SetKinematic(false);
    car->rigidbody()->SetVelocity({1.0f, 0.0f, 0.0f});
    car->rigidbody()->SetKinematic(true);
    const glm::quat turn = car->transform()->rotation();
    car->SetStartPosition({3.0f, 4.0f, 0.0f});
    EXPECT_FALSE(car->rigidbody()->isKinematic());
    EXPECT_EQ(car->carStartPosition(), glm::vec3(3.0f, 4.0f, 0.0f));
    EXPECT_EQ(car->transform()->position(), glm::vec3(3.0f, 4.0f, 0.0f));
    EXPECT_EQ(car->transform()->rotation(), turn);
}

TEST_F(CarTest, SmokeFollowsTheGroundedWheelsOnlyWhileTheMotorRuns) {
    Block("Ground", {0.0f, -0.5f, 0.0f}, {30.0f, 1.0f, 4.0f});
    Car* car = MakeCar({-5.0f, 0.0f, 0.0f});
    Steps(25);
    auto emitting = [&] {
        return static_cast<int>(std::count_if(car->smokeParticles.begin(), car->smokeParticles.end(),
                                              [](auto& s) { return s->isEmitting(); }));
    };
    EXPECT_EQ(emitting(), 0);  // the effects' own auto-play was stopped

    car->SwitchMotor(true).Forget();
    Steps(100);  // past the first wheelie
    EXPECT_EQ(emitting(), 4);
    for (size_t i = 0; i < 4; ++i) {
        const glm::vec3 p = car->smokeParticles[i]->transform()->position();
        EXPECT_NEAR(p.y, 0.0f, 0.03f);
        // Effect i belongs to wheel i, so each must sit at the contact point of its own wheel.
        EXPECT_NEAR(glm::distance(p, car->wheels[i]->groundContactPoint()), 0.0f, 1e-4f);
    }

    // Airborne: no smoke; back on the ground: smoke again.
    car->transform()->SetPosition(car->transform()->position() + glm::vec3(0.0f, 1.5f, 0.0f));
    Steps(2);
    EXPECT_EQ(emitting(), 0);
    Steps(60);
    EXPECT_EQ(emitting(), 4);

    car->SwitchMotor(false).Forget();
    Steps(1);
    EXPECT_EQ(emitting(), 0);
}

}  // namespace
}  // namespace Ondrel::Game::Testing
