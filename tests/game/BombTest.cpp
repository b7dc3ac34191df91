/*
 * Checks how a bomb is lit, how it bounces off a wall at high speed and what its blast does when
 * the fuse runs out. The BombTest cases share a bomb built in code with round numbers; knocks are
 * made-up collisions handed straight to its handler, and time passes in steps of 0.02 s. Results
 * are read from the captured log, audio requests, body velocities and the names an action in the
 * bomb's own list records. The last test loads the prefab and lets a driven car do the bumping.
 */
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/actions/Instruction.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/physics/Collision.h"
#include "engine/physics/SphereCollider.h"
#include "game/Bomb.h"
#include "tests/game/LevelPlayFixture.h"

using namespace Engine;

namespace Ondrel::Game::Testing {
namespace {

// Notes the target of every run of its list.
class RecordTarget final : public Instruction {
public:
    explicit RecordTarget(std::vector<std::string>& out) : _out(out) {}
    std::string Title() const override { return "Record the target"; }
    Task<> Run(const Args& args) override {
        _out.push_back(args.target ? args.target->name() : "(none)");
        return Task<>::CompletedTask();
    }

private:
    std::vector<std::string>& _out;
};

class BombTest : public LevelPlayFixture {
protected:
    void SetUp() override {
        LevelPlayFixture::SetUp();
        log = std::make_unique<LogCapture>();
    }

    // A weightless bomb of radius 0.3 on "Prop" whose blast pushes "Default" and "Obstacle".
    Bomb* MakeBomb(glm::vec3 at) {
        // Created inactive and switched on at the end, so that the bomb first becomes active with
        // its collider, body, settings and actions in place.
        GameObject* go = scene.CreateGameObject("Bomb", nullptr, false);
        go->SetLayer(Layer("Prop"));
        go->transform()->SetPosition(at);
        auto* sphere = go->AddComponent<SphereCollider>();
        sphere->radius = 0.3f;
        sphere->sharedMaterial = std::make_shared<PhysicMaterial>();
        sphere->sharedMaterial->bounciness = 0.5f;
        sphere->sharedMaterial->dynamicFriction = 0.4f;
        sphere->sharedMaterial->staticFriction = 0.9f;
        go->AddComponent<Rigidbody>()->SetUseGravity(false);
        Bomb* bomb = go->AddComponent<Bomb>();
        // The falloff runs straight from 1 at the centre to 0 at the radius, so the impulse at
        // distance d is 100 x (1 - d / 5).
        bomb->explosionForce = 100.0f;
        bomb->explosionRadius = 5.0f;
        bomb->layerMask = LayerMask::GetMask({"Default", "Obstacle"});
        bomb->impulseThreshold = 50.0f;
        bomb->forceFalloff = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
        bomb->tickAudioClip = tick;
        auto* actions = go->AddComponent<Actions>();
        actions->Add<RecordTarget>(actionTargets);
        bomb->explosionActions = actions;
        go->SetActive(true);
        return bomb;
    }

    // A weightless dynamic box 0.5 m across of mass 2.
    Rigidbody* Crate(glm::vec3 at, bool kinematic = false) {
        GameObject* go = scene.CreateGameObject("Crate");
        go->transform()->SetPosition(at);
        go->AddComponent<BoxCollider>()->size = glm::vec3(0.5f);
        auto* body = go->AddComponent<Rigidbody>();
        body->SetMass(2.0f);
        body->SetUseGravity(false);
        body->SetKinematic(kinematic);
        return body;
    }

    // Calls the handler directly, with no contact in the physics world; the length of this impulse
    // is what the bomb weighs against impulseThreshold.
    static void Knock(Bomb* bomb, float impulse) {
        Collision c;
        c.impulse = {0.0f, impulse, 0.0f};
        bomb->OnCollisionEnter(c);
    }

    // Adding 0.5 rounds to the nearest step: 2.9 s is 145 steps even if the float division lands
    // just under it.
    void Seconds(float s) { Steps(static_cast<int>(s / 0.02f + 0.5f)); }

    size_t LogLines(const std::string& prefix) const {
        size_t n = 0;
        for (const auto& e : log->Entries())
            if (e.text.rfind(prefix, 0) == 0) ++n;
        return n;
    }

    std::unique_ptr<LogCapture> log;
    // Long enough to tick through a whole fuse; shared by every bomb, as content shares it.
    std::shared_ptr<AudioClip> tick = AudioClip::FromSamples("tick", 22050, 1, std::vector<int16_t>(22050 * 4, 1000));
    std::vector<std::string> actionTargets;
};

TEST_F(BombTest, CombiningTakesTheNumericallyLargerModeAndAveragesUnknownOnes) {
    struct Case {
        int mode1, mode2;
        float expected;  // of 0.2 and 0.6
    };
    // Mode 0 averages (0.4), 1 multiplies (0.12), 2 takes the smaller (0.2) and 3 the larger
    // (0.6). The larger mode number decides, so 1 with 2 gives 0.2; for 7 with 0 that is 7, which
    // is unknown and falls back to the average.
    const Case cases[] = {
        {0, 0, 0.4f}, {1, 0, 0.12f}, {0, 1, 0.12f}, {1, 2, 0.2f}, {2, 1, 0.2f},
        {2, 3, 0.6f}, {3, 0, 0.6f},  {1, 3, 0.6f},  {7, 0, 0.4f}, {-1, -1, 0.4f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode1 << "/" << c.mode2);
        EXPECT_NEAR(Bomb::CombinePhysicsProperties(0.2f, 0.6f, c.mode1, c.mode2), c.expected, 1e-6f);
    }
}

TEST_F(BombTest, OnlyAKnockAboveTheThresholdLightsTheFuseAndKnocksAreLoggedUntilItIsLit) {
    Bomb* bomb = MakeBomb({0.0f, 0.0f, 0.0f});
    Knock(bomb, 50.0f);
    EXPECT_FALSE(bomb->timeDowning());
    EXPECT_TRUE(log->Contains("other.impulse.magnitude: 50"));
    EXPECT_TRUE(Played("tick").empty());

    Knock(bomb, 50.5f);
    EXPECT_TRUE(bomb->timeDowning());
    ASSERT_EQ(Played("tick").size(), 1u);
    EXPECT_EQ(Played("tick")[0].config.source.Get(), bomb->gameObject());
    EXPECT_FLOAT_EQ(Played("tick")[0].config.volume, 1.0f);

    // Once lit, a further knock is neither logged nor starts a second tick: the two lines are from
    // 50 and 50.5.
    Knock(bomb, 500.0f);
    EXPECT_EQ(LogLines("other.impulse.magnitude: "), 2u);
    EXPECT_EQ(Played("tick").size(), 1u);
}

TEST_F(BombTest, FromASpeedOfTenTheSweepCatchesAnObstacleAheadAndBouncesOffItsSurface) {
    struct Case {
        glm::vec3 before;
        float bounciness, friction;  // the bomb's own; the wall has no material
        bool swept;
        glm::vec3 after;
    };
    // The expected velocity is the mirrored one times the bounce, plus the old speed along the
    // wall times (1 - friction). First case: (-9.6, 2.8) x 0.25 gives (-2.4, 0.7), and 10 x 0.8
    // adds 8 along y. The second keeps just the 10 along y. The third is slower than ten, so
    // nothing changes.
    const Case cases[] = {
        // Speed 10. Averaged with the wall's zeros: bounce 0.25, friction 0.2.
        {{9.6f, 2.8f, 0.0f}, 0.5f, 0.4f, true, {-2.4f, 0.7f + 8.0f, 0.0f}},
        // No bounce and no friction on either side: it slides along the wall at its old speed.
        {{9.6f, 2.8f, 0.0f}, 0.0f, 0.0f, true, {0.0f, 10.0f, 0.0f}},
        // Speed 9.99.
        {{9.59f, 2.8f, 0.0f}, 0.5f, 0.4f, false, {9.59f, 2.8f, 0.0f}},
    };
    // The wall's face is 0.1 m ahead of the bomb's surface, within one step's reach.
    Block("Obstacle", {0.5f, 0.0f, 0.0f}, {0.2f, 20.0f, 4.0f});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before.x);
        Bomb* bomb = MakeBomb({0.0f, 0.0f, 0.0f});
        PhysicMaterial& own = bomb->GetComponent<SphereCollider>()->material();
        own.bounciness = c.bounciness;
        own.dynamicFriction = c.friction;
        auto* body = bomb->GetComponent<Rigidbody>();
        body->SetVelocity(c.before);
        log->Clear();

        // Called by hand without a physics step, so any change comes from the bomb itself. At 9.6
        // m/s a step covers 0.192 m, more than the 0.1 m gap.
        bomb->FixedUpdate();
        EXPECT_EQ(log->Contains("穿透障碍物  "), c.swept);
        // The sweep lights the fuse too, though no collision reached the handler.
        EXPECT_EQ(bomb->timeDowning(), c.swept);
        const glm::vec3 v = body->velocity();
        EXPECT_NEAR(v.x, c.after.x, 1e-3f);
        EXPECT_NEAR(v.y, c.after.y, 1e-3f);
        EXPECT_NEAR(v.z, 0.0f, 1e-6f);
        // Moved so that its centre lies a radius back from the hit along the flight.
        const float x = bomb->transform()->position().x;
        // The wall's face is at x = 0.4 and the flight's x part is 9.6 / 10, so the centre ends at
        // 0.4 - 0.288 = 0.112.
        if (c.swept)
            EXPECT_NEAR(x, 0.4f - 0.96f * 0.3f, 1e-3f);
        else
            EXPECT_FLOAT_EQ(x, 0.0f);
        Object::DestroyImmediate(bomb->gameObject());
    }
}

TEST_F(BombTest, ThreeSecondsAfterTheKnockTheBlastPushesInThePlaneAndTheBombIsGone) {
    Bomb* bomb = MakeBomb({0.0f, 0.0f, 0.0f});
    Rigidbody* right = Crate({2.0f, 0.0f, 0.0f});
    // Straight along z from the bomb, so a push kept to the x-y plane leaves it at rest.
    Rigidbody* behindZ = Crate({0.0f, 0.0f, 1.5f});
    Rigidbody* fixed = Crate({0.0f, -2.0f, 0.0f}, true);
    // A wall in the way: the push is weighed at the wall, nearer than the crate behind it.
    Block("Obstacle", {-1.0f, 0.0f, 0.0f}, {0.1f, 2.0f, 2.0f});
    Rigidbody* shielded = Crate({-3.0f, 0.0f, 0.0f});
    Rigidbody* far = Crate({0.0f, 7.0f, 0.0f});
    const ObjectRef<GameObject> bombObject = bomb->gameObject();

    Knock(bomb, 60.0f);
    // 145 steps, just short of the fuse's 150; the next 10 carry it past the end.
    Seconds(2.9f);
    EXPECT_TRUE(actionTargets.empty());
    EXPECT_FLOAT_EQ(glm::length(right->velocity()), 0.0f);
    Seconds(0.2f);
    EXPECT_EQ(actionTargets, std::vector<std::string>{"Bomb"});
    EXPECT_FALSE(bombObject);
    Steps(1);

    // Impulse / mass: 100 x (1 - distance to the first hit / 5) / 2.
    const glm::vec3 r = right->velocity();
    // The crate's near side is 2 - 0.25 = 1.75 m away, giving 50 x 0.65 = 32.5.
    EXPECT_NEAR(r.x, 50.0f * (1.0f - 1.75f / 5.0f), 0.2f);
    EXPECT_NEAR(r.y, 0.0f, 1e-3f);
    EXPECT_NEAR(r.z, 0.0f, 1e-3f);
    // Weighed at the wall's face, 0.95 m away: 50 x 0.81 = 40.5. At the crate's own face, 2.75 m
    // away, it would be 22.5.
    EXPECT_NEAR(shielded->velocity().x, -50.0f * (1.0f - 0.95f / 5.0f), 0.2f);
    EXPECT_NEAR(glm::length(behindZ->velocity()), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(fixed->velocity()), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(far->velocity()), 0.0f, 1e-4f);
}

TEST_F(BombTest, DestroyingABurningBombStopsItsTickAndNothingExplodes) {
    Bomb* bomb = MakeBomb({0.0f, 0.0f, 0.0f});
    // Both bombs share one clip, so a stop that went by the clip alone would silence this one as
    // well.
    Bomb* other = MakeBomb({0.0f, 3.0f, 0.0f});
    Rigidbody* crate = Crate({1.5f, 0.0f, 0.0f});
    Knock(bomb, 60.0f);
    Knock(other, 60.0f);
    Seconds(1.0f);
    audio->ClearRequests();

    Object::Destroy(bomb->gameObject());
    Seconds(0.1f);
    const auto stops = audio->RequestsOf(AudioRequest::Kind::Stop, "tick");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_FLOAT_EQ(stops[0].fadeOut, 0.0f);
    // The other bomb still ticks.
    EXPECT_TRUE(AudioManager::Instance()->SoundEffects().IsPlaying(tick));

    Object::Destroy(other->gameObject());
    // Neither fuse had more than 2 s left, so 3 s would show a blast from either.
    Seconds(3.0f);
    EXPECT_TRUE(actionTargets.empty());
    EXPECT_NEAR(glm::length(crate->velocity()), 0.0f, 1e-4f);
}

// The game's bomb as the levels hold it.
class BombContentTest : public GameContentFixture {};

TEST_F(BombContentTest, ABumpOfTheCarLightsItAndTheBlastFliesFreeWithItsSoundAndPushesTheCarBack) {
    Block("Ground", {0.0f, -0.5f, 0.0f}, {30.0f, 1.0f, 4.0f});
    // A rock keeps the bomb from rolling away from the car.
    Block("Obstacle", {0.8f, 0.5f, 0.0f}, {1.0f, 1.0f, 2.0f});
    AssetLoad<GameObject> load = Assets::Load("Assets/Ondrel/Prefabs/LevelPieces/Bomb.prefab");
    ASSERT_TRUE(load) << load.error;
    Bomb* bomb = Instantiate(load.asset->GetComponent<Bomb>(), glm::vec3(0.0f, 0.3f, 0.0f), glm::quat(1, 0, 0, 0));
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->gameObject()->layer(), Layer("Prop"));
    const ObjectRef<GameObject> bombObject = bomb->gameObject();
    // Lying on the ground does not light it.
    Steps(50);
    EXPECT_FALSE(bomb->timeDowning());

    Car* car = ToyCar({-3.0f, 0.0f, 0.0f});
    car->SwitchMotor(true).Forget();
    // Bounded at 250 steps, so that a car that never reaches the bomb fails the assertion below
    // instead of hanging the test.
    for (int i = 0; i < 250 && !bomb->timeDowning(); ++i) Steps(1);
    ASSERT_TRUE(bomb->timeDowning());
    EXPECT_EQ(Played("tick").size(), 1u);
    // Otherwise the motor could still be driving the car forward when the blast's push is
    // measured.
    car->SwitchMotor(false).Forget();

    for (int i = 0; i < 200 && bombObject; ++i) Steps(1);
    ASSERT_FALSE(bombObject);
    ASSERT_EQ(Played("explosion").size(), 1u);
    GameObject* blast = scene.Find("Blast");
    ASSERT_NE(blast, nullptr);
    // Having no parent is what lets the blast outlive the bomb, which is already destroyed here.
    EXPECT_EQ(blast->transform()->parent(), nullptr);
    EXPECT_TRUE(blast->GetComponent<ParticleSystem>()->IsAlive());
    Steps(5);
    EXPECT_LT(car->rigidbody()->velocity().x, -0.5f);
    // The blast clears itself away.
    Steps(150);
    EXPECT_EQ(scene.Find("Blast"), nullptr);
}

}  // namespace
}  // namespace Ondrel::Game::Testing
