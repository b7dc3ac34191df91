#include <cmath>
#include <functional>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/water/MeshShapes.h"
#include "tests/engine/water/WaterFixture.h"

using namespace Engine;

namespace {

float Bisect(const std::function<float(float)>& f, float lo, float hi) {
    for (int i = 0; i < 80; ++i) {
        const float mid = 0.5f * (lo + hi);
        if ((f(lo) < 0.0f) == (f(mid) < 0.0f))
            lo = mid;
        else
            hi = mid;
    }
    return 0.5f * (lo + hi);
}

constexpr float Pi = 3.14159265f;
constexpr float R = 0.25f;

// Height of the body's centre above the surface at rest, for the true (not low-poly) shapes.
float BoxCentre(float ratio) { return 0.125f - ratio * 0.25f; }
float CylinderCentre(float ratio) {
    const float h = Bisect(
        [&](float h) {
            return (R * R * std::acos((R - h) / R) - (R - h) * std::sqrt(std::max(0.0f, 2 * R * h - h * h))) /
                       (Pi * R * R) -
                   ratio;
        },
        0.0f, 2 * R);
    return R - h;
}
float SphereCentre(float ratio) {
    const float h = Bisect(
        [&](float h) { return (Pi * h * h * (3 * R - h) / 3) / (4.0f / 3.0f * Pi * R * R * R) - ratio; }, 0.0f, 2 * R);
    return R - h;
}

struct FloatCase {
    const char* name;
    float ratio;
    float height;  // of the body, for the tolerance
    float (*centre)(float);
    std::function<void(GameObject*)> collider;
    float tiltDegrees;  // starts tilted about Z; a stable body never leans further
};

void Board(GameObject* go) { go->AddComponent<BoxCollider>()->size = {1.0f, 0.25f, 1.0f}; }
void Cylinder(GameObject* go) {
    // Lying along Z; a convex mesh finer than the simulation mesh it is reduced to.
    go->AddComponent<MeshCollider>()->SetMesh(MeshShapes::Cylinder(R, 1.0f, 2, 32).vertices);
}
void Ball(GameObject* go) { go->AddComponent<SphereCollider>()->radius = R; }

class FloatingTest : public WaterFixture {};

TEST_F(FloatingTest, BodiesSettleAtTheDraftArchimedesPredicts) {
    const FloatCase cases[] = {
        {"board 0.5", 0.5f, 0.25f, BoxCentre, Board, 3.0f},
        {"board 0.3", 0.3f, 0.25f, BoxCentre, Board, 3.0f},
        {"cylinder 0.5", 0.5f, 0.5f, CylinderCentre, Cylinder, 0.0f},
        {"cylinder 0.3", 0.3f, 0.5f, CylinderCentre, Cylinder, 0.0f},
        {"sphere 0.5", 0.5f, 0.5f, SphereCentre, Ball, 0.0f},
        {"sphere 0.3", 0.3f, 0.5f, SphereCentre, Ball, 0.0f},
    };
    // All in one pool, far enough apart not to touch; each dropped with its bottom on the water.
    std::vector<Rigidbody*> bodies;
    float x = -20.0f;
    for (const auto& c : cases) {
        Rigidbody* rb = MakeBody(c.name, {x, c.height * 0.5f, 0.0f}, c.ratio, c.collider);
        rb->transform()->SetEulerAngles({0.0f, 0.0f, c.tiltDegrees});
        bodies.push_back(rb);
        x += 5.0f;
    }
    std::vector<float> worst(bodies.size(), 0.0f), leastUp(bodies.size(), 1.0f);
    for (int i = 0; i < 150; ++i) {  // 2 s to settle, then 1 s watched
        Steps(1);
        for (size_t k = 0; k < bodies.size(); ++k) {
            leastUp[k] = std::min(leastUp[k], bodies[k]->transform()->up().y);
            if (i >= 100)
                worst[k] =
                    std::max(worst[k], std::abs(bodies[k]->worldCenterOfMass().y - cases[k].centre(cases[k].ratio)));
        }
    }
    for (size_t k = 0; k < bodies.size(); ++k) {
        SCOPED_TRACE(cases[k].name);
        EXPECT_LE(worst[k], 0.01f * cases[k].height);
        EXPECT_NEAR(bodies[k]->worldCenterOfMass().x, -20.0f + 5.0f * static_cast<float>(k), 0.05f);
        if (cases[k].tiltDegrees != 0.0f) {
            EXPECT_GE(leastUp[k], std::cos(glm::radians(cases[k].tiltDegrees + 0.5f)));
        }
    }
}

TEST_F(FloatingTest, WithoutDragABobbingBoardKeepsItsEnergy) {
    Rigidbody* rb = MakeBody("board", {0.0f, 0.0f, 0.0f}, 0.5f, Board);
    auto* wo = rb->GetComponent<WaterObject>();
    wo->linearDragCoefficient = wo->quadraticDragCoefficient = 0.0f;
    wo->suctionForceCoefficient = wo->slamForceCoefficient = wo->skinFrictionCoefficient = 0.0f;
    rb->transform()->SetPosition({0.0f, -0.04f, 0.0f});  // 4 cm below its rest height, at rest

    // The swing about the rest height, over the first second and over the tenth.
    const auto swing = [&] {
        float most = 0.0f;
        for (int i = 0; i < 50; ++i) {
            Steps(1);
            most = std::max(most, std::abs(rb->worldCenterOfMass().y));
        }
        return most;
    };
    const float first = swing();
    EXPECT_NEAR(first, 0.04f, 0.004f);
    for (int i = 0; i < 8; ++i) swing();
    EXPECT_NEAR(swing(), first, 0.03f * first);
    EXPECT_GT(rb->transform()->up().y, 0.999f);
}

}  // namespace

namespace {

class FloatingRestTest : public WaterFixture {};

TEST_F(FloatingRestTest, ABodyAtRestSleepsAtItsDraftAndWakesWhenPushed) {
    Rigidbody* rb = MakeBody("board", {0.0f, 0.2f, 0.0f}, 0.5f, Board);
    Steps(400);  // 8 s: settled, then still for long enough to sleep
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_NEAR(rb->worldCenterOfMass().y, 0.0f, 0.0025f);
    Steps(100);
    EXPECT_NEAR(rb->worldCenterOfMass().y, 0.0f, 0.0025f);

    rb->WakeUp();
    rb->SetVelocity({0.0f, -1.0f, 0.0f});
    Steps(1);
    EXPECT_LT(rb->worldCenterOfMass().y, -0.01f);
    Steps(150);
    EXPECT_NEAR(rb->worldCenterOfMass().y, 0.0f, 0.0025f);  // the water carried it back up
}

}  // namespace

namespace {

class FloatingAttitudeTest : public WaterFixture {};

void Drum(GameObject* go) {
    // The barrel piece: a capsule lying along Z.
    auto* c = go->AddComponent<CapsuleCollider>();
    c->radius = 0.35f;
    c->height = 1.0f;
    c->direction = 2;
}

// Round bodies have no attitude they prefer on still water, though their simulation meshes are
// faceted (and the cylinder's is reduced from a finer hull): left at rest, they keep the one
// they have instead of rolling over by themselves.
TEST_F(FloatingAttitudeTest, RoundBodiesLeftOnStillWaterKeepTheirAttitude) {
    struct Case {
        const char* name;
        float ratio;
        float centre;  // rest height of the centre
        void (*collider)(GameObject*);
        glm::vec3 euler;  // degrees
    };
    const Case cases[] = {
        {"cylinder 0.7", 0.7f, CylinderCentre(0.7f), Cylinder, {0, 0, 0}},
        {"cylinder 0.5 turned", 0.5f, CylinderCentre(0.5f), Cylinder, {0, 0, 10}},
        {"cylinder 0.3 turned", 0.3f, CylinderCentre(0.3f), Cylinder, {0, 0, 35}},
        {"barrel 0.5 turned", 0.5f, 0.0f, Drum, {0, 0, 10}},
        {"barrel 0.7 turned", 0.7f, -0.1f, Drum, {0, 0, 35}},
        {"sphere 0.7", 0.7f, SphereCentre(0.7f), Ball, {0, 0, 0}},
        {"sphere 0.5 tipped", 0.5f, SphereCentre(0.5f), Ball, {10, 0, 0}},
        {"sphere 0.3 tipped", 0.3f, SphereCentre(0.3f), Ball, {0, 20, 35}},
    };
    std::vector<Rigidbody*> bodies;
    std::vector<glm::quat> start;
    float x = -21.0f;
    for (const auto& c : cases) {
        bodies.push_back(MakeBody(c.name, {x, c.centre, 0.0f}, c.ratio, c.collider));
        bodies.back()->transform()->SetEulerAngles(c.euler);
        start.push_back(bodies.back()->transform()->rotation());
        x += 6.0f;
    }
    std::vector<float> worst(bodies.size(), 0.0f);
    for (int i = 0; i < 3000; ++i) {  // 60 s
        Steps(1);
        for (size_t k = 0; k < bodies.size(); ++k) {
            const glm::quat turn = bodies[k]->transform()->rotation() * glm::inverse(start[k]);
            worst[k] = std::max(worst[k], glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(turn.w)))));
        }
    }
    for (size_t k = 0; k < bodies.size(); ++k) EXPECT_LE(worst[k], 0.5f) << cases[k].name;
}

}  // namespace
