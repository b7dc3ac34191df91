#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/SceneSystem.h"

namespace Engine {
namespace {

struct Counted : SceneSystem {
    int fixedSteps = 0;
    int frames = 0;
    void OnFixedStep(float) override { ++fixedSteps; }
    void OnEndOfFrame() override { ++frames; }
};
template <int N>
struct Made : Counted {};

// A hook that reaches for systems nobody has used yet grows the list it is called from (a star
// collected in a physics step starts the first tween of the scene).
struct Maker : SceneSystem {
    void OnFixedStep(float) override {
        scene().System<Made<1>>();
        scene().System<Made<2>>();
        scene().System<Made<3>>();
        scene().System<Made<4>>();
        scene().System<Made<5>>();
    }
};

TEST(SceneSystemTest, SystemsCreatedByAStageHookJoinFromTheNextStage) {
    Scene scene;
    scene.System<Maker>();
    scene.Tick(0.02f);
    Made<5>* late = scene.FindSystem<Made<5>>();
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->fixedSteps, 0);  // created during that very stage
    EXPECT_EQ(late->frames, 1);
    scene.Tick(0.02f);
    EXPECT_EQ(late->fixedSteps, 1);
    EXPECT_EQ(late->frames, 2);
}

}  // namespace
}  // namespace Engine

// Kinds outside an unnamed namespace, whose type records carry plain names: each is found as
// itself, one not made is not found, and asking again makes no second one.
namespace system_kinds {
struct Tide : Engine::SceneSystem {};
struct Tides : Engine::SceneSystem {};
struct Wind : Engine::SceneSystem {};
}  // namespace system_kinds

TEST(SceneSystemTest, FindSystemTellsKindsApartAndSystemMakesOneOfEach) {
    using namespace system_kinds;
    Engine::Scene scene;
    Tides& tides = scene.System<Tides>();
    Tide& tide = scene.System<Tide>();
    EXPECT_EQ(scene.FindSystem<Tide>(), &tide);
    EXPECT_EQ(scene.FindSystem<Tides>(), &tides);
    EXPECT_EQ(scene.FindSystem<Wind>(), nullptr);
    EXPECT_EQ(&scene.System<Tide>(), &tide);
}
