/*
 * Runs particle systems through scene ticks, direct Simulate calls and Emit, then counts or
 * inspects the live particles. Make hands out systems that neither start by themselves nor emit at
 * a rate, so a test adds just the bursts, rate or motion it is about. Expected counts follow from
 * frames times step, with RunFrames using 1/60 s unless told otherwise. Emitting and playing are
 * separate states: a system that no longer emits still plays while particles are out.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"

using namespace Engine;

namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    // A stopped system on an active object.
    ParticleSystem* Make(const char* name = "Fx", Transform* parent = nullptr) {
        // The object starts inactive so that playOnAwake can be cleared before activation, which
        // would otherwise start the system.
        GameObject* go = scene.CreateGameObject(name, parent, false);
        ParticleSystem* ps = go->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->rateOverTime = 0.0f;
        // Equal ends of the range take chance out of the lifetime, so the time of death is known.
        ps->startLifetime = {1.0f, 1.0f};
        go->SetActive(true);
        return ps;
    }
    Scene scene;
};

TEST_F(ParticleSystemTest, BurstsFireTheirCountsAtTheirTimesAndRepeatPerCycle) {
    ParticleSystem* ps = Make();
    ps->duration = 1.0f;
    ps->startLifetime = {10.0f, 10.0f};
    // A burst is time, count, cycles and interval: the second fires 5 at 0.5, 0.6 and 0.7 s.
    // Nothing dies within 10 s, so the counts run 30, 35, 45, then 75 after the loop.
    ps->bursts = {{0.0f, 30, 1, 0.0f}, {0.5f, 5, 3, 0.1f}};
    ps->Play();
    scene.Tick(0.01f);
    EXPECT_EQ(ps->particleCount(), 30u);
    scene.RunFrames(20, 0.025f);  // to 0.51 s: the second burst's first repeat
    EXPECT_EQ(ps->particleCount(), 35u);
    scene.RunFrames(10, 0.025f);  // to 0.76 s: its other two repeats
    EXPECT_EQ(ps->particleCount(), 45u);
    scene.RunFrames(12, 0.025f);  // past 1 s: the loop starts again with the first burst
    EXPECT_EQ(ps->particleCount(), 75u);
}

TEST_F(ParticleSystemTest, OneLongFrameOfALoopingSystemFiresEveryBurstItPasses) {
    ParticleSystem* ps = Make();
    ps->duration = 1.0f;
    ps->startLifetime = {10.0f, 10.0f};
    ps->bursts = {{0.2f, 4}};
    ps->Play();
    // The burst is due at 0.2, 1.2 and 2.2 s, 3 * 4 = 12 particles; the next, at 3.2 s, is not
    // reached.
    ps->Simulate(3.1f);
    EXPECT_EQ(ps->particleCount(), 12u);
}

TEST_F(ParticleSystemTest, RateEmitsThatManyPerSecondOfScaledTime) {
    ParticleSystem* ps = Make();
    ps->rateOverTime = 30.0f;
    ps->startLifetime = {10.0f, 10.0f};
    ps->Play();
    scene.RunFrames(60);  // one second
    EXPECT_NEAR(static_cast<double>(ps->particleCount()), 30.0, 1.0);
    Time::SetTimeScale(0.0f);
    scene.RunFrames(60);
    EXPECT_NEAR(static_cast<double>(ps->particleCount()), 30.0, 1.0);
    // A second of frames at half scale is 0.5 s of emission: 15 more on top of 30.
    Time::SetTimeScale(0.5f);
    scene.RunFrames(60);
    EXPECT_NEAR(static_cast<double>(ps->particleCount()), 45.0, 1.0);
}

TEST_F(ParticleSystemTest, StopEndsEmissionButParticlesLiveOutTheirLifetime) {
    ParticleSystem* ps = Make("Smoke");
    ParticleSystem* child = Make("Sparks", ps->transform());
    ps->rateOverTime = child->rateOverTime = 20.0f;
    ps->Play();  // children too
    scene.RunFrames(30);
    EXPECT_TRUE(child->isEmitting());
    // Half a second at 20 per second gives about 10, none yet a second old.
    const size_t before = ps->particleCount();
    ASSERT_GT(before, 5u);

    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_FALSE(child->isEmitting());
    EXPECT_TRUE(ps->IsPlaying());
    scene.RunFrames(6);
    EXPECT_GT(ps->particleCount(), 0u);
    EXPECT_LE(ps->particleCount(), before);
    EXPECT_TRUE(ps->IsAlive());

    scene.RunFrames(60);  // every particle was at most one lifetime old
    EXPECT_EQ(ps->particleCount(), 0u);
    EXPECT_EQ(child->particleCount(), 0u);
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_FALSE(ps->IsAlive());

    ps->Play();
    scene.RunFrames(10);
    EXPECT_GT(ps->particleCount(), 0u);
    // With both arguments true the live particles go at once, where the plain Stop above let them
    // live out.
    ps->Stop(true, true);
    EXPECT_EQ(ps->particleCount(), 0u);
    EXPECT_FALSE(ps->IsPlaying());
}

TEST_F(ParticleSystemTest, NonLoopingSystemStopsEmittingAfterItsDuration) {
    ParticleSystem* ps = Make();
    ps->looping = false;
    ps->duration = 0.5f;
    ps->rateOverTime = 40.0f;
    ps->startLifetime = {0.3f, 0.3f};
    ps->Play();
    scene.RunFrames(30);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->IsPlaying());  // the last particles are still out
    // The last particle is born by 0.5 s and lives 0.3 s, so 0.8 s ends it and these frames run to
    // 1 s.
    scene.RunFrames(30);
    EXPECT_FALSE(ps->IsPlaying());
}

TEST_F(ParticleSystemTest, OneShotEffectRemovesItsObjectOnlyAfterItsLastParticle) {
    // ObjectRef turns false once the object is destroyed, which a raw pointer could not show.
    ObjectRef<GameObject> go = scene.CreateGameObject("Boom", nullptr, false);
    ParticleSystem* ps = go->AddComponent<ParticleSystem>();
    ps->looping = false;
    ps->duration = 0.2f;
    ps->rateOverTime = 0.0f;
    ps->bursts = {{0.0f, 50}};
    ps->startLifetime = {0.5f, 0.5f};
    ps->destroyWhenFinished = true;
    go->SetActive(true);  // plays on awake
    scene.RunFrames(20);  // a third of a second: emission over, particles still out
    ASSERT_TRUE(go);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_EQ(ps->particleCount(), 50u);
    scene.RunFrames(30);
    EXPECT_FALSE(go);
}

TEST_F(ParticleSystemTest, PlayOnAwakeStartsOnActivation) {
    GameObject* go = scene.CreateGameObject("Fx", nullptr, false);
    ParticleSystem* ps = go->AddComponent<ParticleSystem>();
    EXPECT_FALSE(ps->IsPlaying());
    go->SetActive(true);
    EXPECT_TRUE(ps->IsPlaying());
}

TEST_F(ParticleSystemTest, ParticlesMoveFallAndChangeOverTheirLife) {
    ParticleSystem* ps = Make();
    ps->transform()->SetPosition({1, 2, 3});
    ps->transform()->SetEulerAngles({-90, 0, 0});  // forward is +Y
    ps->coneAngle = 0.0f;
    ps->startSpeed = {4.0f, 4.0f};
    ps->gravityModifier = 1.0f;
    ps->startLifetime = {2.0f, 2.0f};
    ps->startSize = {0.5f, 0.5f};
    ps->sizeOverLifetime = {{0.0f, 1.0f}, {1.0f, 3.0f}};
    ps->colorOverLifetime = {{0.0f, {1, 1, 1, 1}}, {1.0f, {1, 1, 1, 0}}};
    // Emit works without Play, and with no rate this stays the one particle.
    ps->Emit(1);
    const Particle& p0 = ps->particles().at(0);
    EXPECT_NEAR(glm::distance(p0.position, glm::vec3(1, 2, 3)), 0.0f, 1e-5f);
    EXPECT_NEAR(p0.velocity.y, 4.0f, 1e-4f);

    for (int i = 0; i < 50; ++i) ps->Simulate(0.02f);  // 1 s
    const Particle& p = ps->particles().at(0);
    EXPECT_NEAR(p.velocity.y, 4.0f - 9.81f, 1e-3f);
    // The exact height is 1.095. Summing 0.02 s steps can miss it by about 0.5 * 9.81 * 0.02 =
    // 0.1, hence the wide tolerance.
    EXPECT_NEAR(p.position.y, 2.0f + 4.0f - 0.5f * 9.81f, 0.15f);
    // One second is half the lifetime: the scale is midway between 1 and 3, the alpha midway
    // between 1 and 0.
    EXPECT_NEAR(ps->SizeOf(p), 0.5f * 2.0f, 1e-3f);
    EXPECT_NEAR(ps->ColorOf(p).a, 0.5f, 1e-3f);
}

TEST_F(ParticleSystemTest, ConeDirectionsStayInsideTheConeAndSpeedsInRange) {
    ParticleSystem* ps = Make();
    ps->coneAngle = 20.0f;
    ps->startSpeed = {2.0f, 5.0f};
    ps->maxParticles = 500;
    ps->Emit(800);
    ASSERT_EQ(ps->particleCount(), 500u);  // capped
    float widest = 0.0f;
    for (const Particle& p : ps->particles()) {
        const float speed = glm::length(p.velocity);
        EXPECT_GE(speed, 2.0f - 1e-4f);
        EXPECT_LE(speed, 5.0f + 1e-4f);
        // The unrotated object faces +Z, so the angle off the axis comes from z / speed. Rounding
        // could push that past 1, where acos gives NaN, hence the clamp.
        widest = std::max(widest, glm::degrees(std::acos(std::clamp(p.velocity.z / speed, -1.0f, 1.0f))));
    }
    EXPECT_LE(widest, 20.0f + 1e-2f);
    // Directions must also spread out towards the edge, not huddle round the axis.
    EXPECT_GT(widest, 15.0f);
}

}  // namespace
