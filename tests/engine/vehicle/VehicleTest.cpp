#include <cmath>
#include <random>

#include "tests/engine/vehicle/VehicleFixture.h"

using namespace Engine;

namespace {

class VehicleTest : public VehicleFixture {};

TEST_F(VehicleTest, DefaultTorquesDriveToTopSpeedAndTheBrakeStopsTheCar) {
    GameObject* ground = Ground(-5.0f, 30.0f, 0.0f);
    ToyCar* car = Car(0.0f, 0.0f);
    ASSERT_EQ(car->wheels.size(), 4u);
    Steps(25);  // settle on the wheels with the brake on
    for (auto& w : car->wheels) EXPECT_TRUE(w->isGrounded());
    EXPECT_NEAR(car->vehicleBody()->velocity().x, 0.0f, 0.02f);

    car->motorRunning = true;
    Steps(150);  // 3 s
    const float early = car->vehicleBody()->velocity().x;
    Steps(50);
    const float late = car->vehicleBody()->velocity().x;
    EXPECT_NEAR(late, car->topSpeed, 0.1f * car->topSpeed);
    EXPECT_NEAR(late, early, 0.05f * car->topSpeed);  // not still speeding up
    for (auto& w : car->wheels) {
        EXPECT_TRUE(w->isGrounded());
        EXPECT_NEAR(w->angularVelocity(), car->topSpeed / WheelRadius, 0.1f * car->topSpeed / WheelRadius);
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_NEAR(hit.point.y, 0.0f, 0.02f);
        EXPECT_GT(hit.normal.y, 0.99f);
        EXPECT_EQ(hit.collider, ground->GetComponent<BoxCollider>());
    }
    EXPECT_NEAR(car->transform()->up().y, 1.0f, 0.01f);

    car->motorRunning = false;
    Steps(50);
    EXPECT_NEAR(glm::length(car->vehicleBody()->velocity()), 0.0f, 0.05f);
    const float stoppedAt = car->transform()->position().x;
    Steps(50);
    EXPECT_NEAR(car->transform()->position().x, stoppedAt, 0.01f);

    // A disabled car keeps the brake its disabling put on.
    car->motorRunning = true;
    Steps(50);
    ASSERT_GT(car->vehicleBody()->velocity().x, 0.5f * car->topSpeed);
    car->SetEnabled(false);
    Steps(50);
    EXPECT_NEAR(glm::length(car->vehicleBody()->velocity()), 0.0f, 0.05f);

    // Lifted clear of the ground, no wheel is grounded any more.
    car->SetEnabled(true);
    car->transform()->SetPosition(car->transform()->position() + glm::vec3(0.0f, 2.0f, 0.0f));
    Steps(2);
    for (auto& w : car->wheels) EXPECT_FALSE(w->isGrounded());
}

TEST_F(VehicleTest, SteeredFrontWheelsTurnTheCarTheWayTheyPoint) {
    // The car faces +X; its right is -Z. A positive steer angle turns it right.
    for (float steer : {20.0f, -20.0f}) {
        SCOPED_TRACE(steer);
        auto fresh = std::make_unique<Scene>();
        Use(fresh.get());
        GameObject* wide = Ground(-5.0f, 30.0f, 0.0f);
        wide->GetComponent<BoxCollider>()->size.z = 40.0f;
        ToyCar* car = Car(0.0f, 0.0f);
        car->keepInPlane = false;
        car->motorRunning = true;
        Steps(50);
        EXPECT_NEAR(car->transform()->forward().z, 0.0f, 0.02f);  // straight so far
        for (auto& w : car->wheels)
            if (w->transform()->localPosition().z > 0.0f) w->steerAngle = steer;
        Steps(50);
        const float sideways = car->transform()->forward().z;
        if (steer > 0.0f) {
            EXPECT_LT(sideways, -0.3f);
        } else {
            EXPECT_GT(sideways, 0.3f);
        }
        Use(nullptr);
    }
    scene.MakeActive();
}

TEST_F(VehicleTest, ACarParkedOnAFloatingBoardSinksItByItsWeight) {
    Water();
    Rigidbody* board = Board({0.0f, 0.0f, 0.0f});
    Steps(150);
    const float alone = board->worldCenterOfMass().y;
    EXPECT_NEAR(alone, 0.0f, 0.005f);  // half as dense: floats half under

    ToyCar* car = Car(0.0f, alone + 0.1f);
    Steps(200);
    const float loaded = board->worldCenterOfMass().y;
    // The car's weight is carried by extra displaced water under the 1.6 m^2 board.
    const float expected = CarMass(car) / (FluidDensity * 1.6f * 1.0f);
    EXPECT_NEAR(alone - loaded, expected, 0.1f * expected);
}

TEST_F(VehicleTest, TheCarCrossesThreeFloatingBoardsBetweenTwoBanks) {
    // Banks 10 cm above the water, the height a loaded board's deck rides at; 30 runs with the
    // boards nudged a little each time, every run from a fresh scene.
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> nudge(-0.04f, 0.04f);
    int crossed = 0;
    for (int run = 0; run < 30; ++run) {
        auto fresh = std::make_unique<Scene>();
        Use(fresh.get());
        Water();
        Ground(-6.0f, 0.0f, 0.1f);
        Ground(5.2f, 12.0f, 0.1f);
        for (float x : {0.85f, 2.6f, 4.35f}) Board({x + nudge(rng), nudge(rng) * 0.5f, 0.0f});
        Steps(50);  // let the boards settle
        ToyCar* car = Car(-1.0f, 0.1f);
        Steps(25);
        car->motorRunning = true;
        bool made = false;
        for (int i = 0; i < 400 && !made; ++i) {  // up to 8 s
            Steps(1);
            const glm::vec3 p = car->transform()->position();
            made = p.x > 7.0f && p.y > 0.1f;
            if (p.y < -1.0f) break;
        }
        if (made) ++crossed;
        Use(nullptr);
        fresh.reset();
    }
    scene.MakeActive();
    EXPECT_GE(crossed, 29);
}

}  // namespace
