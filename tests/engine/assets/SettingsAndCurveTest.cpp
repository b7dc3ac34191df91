/*
 * Covers two separate parts of the engine. The settings tests read layer names, version and
 * ignored collision pairs through Layers and ProjectSettings, then feed broken files to Load and
 * check both the message and that the values held in shared state survive. The curve test
 * evaluates small hand-made curves at times inside, at and outside their keys.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "AssetsFixture.h"
#include "engine/assets/AnimationCurve.h"
#include "engine/core/LayerMask.h"
#include "tests/support/TempDir.h"

using namespace Engine;

namespace AssetsTest {
namespace {

class ProjectSettingsTest : public AssetsFixture {};

TEST_F(ProjectSettingsTest, NamesLayersAndKeepsTheCollisionMatrix) {
    EXPECT_EQ(ProjectSettings::Version(), "0.9.1");
    for (const char* name : {"Ground", "Obstacle", "Prop", "Car", "Wheel", "Wave", "Ignore Raycast", "Win", "Fail"})
        EXPECT_GE(Layers::NameToLayer(name), 0) << name;
    EXPECT_EQ(Layers::NameToLayer("Ground"), 8);
    // A layer number without a name gives an empty text instead of failing.
    EXPECT_EQ(Layers::Name(3), "");

    const int wave = Layers::NameToLayer("Wave"), car = Layers::NameToLayer("Car"),
              wheel = Layers::NameToLayer("Wheel");
    const int ground = Layers::NameToLayer("Ground");
    // The order of the pairs and the order inside each pair both count in this comparison, whereas
    // LayersCollide must answer the same either way round.
    const std::vector<std::pair<int, int>> expected = {{ground, wave}, {car, wheel}, {car, wave}};
    EXPECT_EQ(ProjectSettings::IgnoredLayerPairs(), expected);
    EXPECT_FALSE(ProjectSettings::LayersCollide(wave, car));
    EXPECT_FALSE(ProjectSettings::LayersCollide(car, wave));
    EXPECT_TRUE(ProjectSettings::LayersCollide(car, ground));
}

TEST_F(ProjectSettingsTest, BadSettingsFailAndKeepThePreviousOnes) {
    namespace fs = std::filesystem;
    const TestSupport::TempDir root("settings");
    fs::create_directories(root / "ProjectSettings");
    const std::pair<const char*, const char*> cases[] = {
        {R"({"layers": {"8": "Ground", "9": "Ground"}})",
         "ProjectSettings/project.json at /layers: layer name 'Ground' is used twice"},
        {R"({"layers": {"40": "Deep"}})", "ProjectSettings/project.json at /layers/40: layer number must be 0-31"},
        {R"({"ignoredCollisions": [["Lava", "Car"]]})",
         "ProjectSettings/project.json at /ignoredCollisions/0/0: unknown layer 'Lava'"},
        {R"({"version": 3})", "ProjectSettings/project.json at /version: expected the version as a text"},
        {R"({"gravity": -9.8})", "ProjectSettings/project.json at /gravity: unknown key 'gravity'"},
    };
    for (const auto& [text, error] : cases) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // Load reads it. Opening it again replaces the previous case.
        std::ofstream(root / ProjectSettings::DefaultKey) << text;
        try {
            ProjectSettings::Load(ProjectSettings::DefaultKey, root);
            ADD_FAILURE() << "accepted " << text;
        } catch (const ContentError& e) {
            // Only the start of the message is fixed; more may follow it.
            EXPECT_EQ(std::string(e.what()).rfind(error, 0), 0u) << e.what();
        }
        // Checked after each case, so a Load that stored some values before failing would show up
        // here.
        EXPECT_EQ(Layers::NameToLayer("Wave"), 13);
        EXPECT_EQ(ProjectSettings::Version(), "0.9.1");
        EXPECT_EQ(ProjectSettings::IgnoredLayerPairs().size(), 3u);
    }
}

TEST(AnimationCurveTest, EvaluatesHermiteSegmentsAndHoldsTheEnds) {
    const float inf = std::numeric_limits<float>::infinity();
    const AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 4);
    // Keys are time, value, incoming and outgoing tangent. With flat tangents the curve is
    // 3t²-2t³, so t = 0.25 gives 0.1875 - 0.03125 = 0.15625.
    const AnimationCurve ease({{0, 0, 0, 0}, {1, 1, 0, 0}});
    // Slopes of 3 at both ends add 3 * 0.140625 - 3 * 0.046875 = 0.28125 at t = 0.25, which makes
    // 0.4375.
    const AnimationCurve steep({{0, 0, 0, 3}, {1, 1, 3, 0}});
    // An infinite tangent makes a step: the value stays 1 up to the second key and is 5 from there
    // on.
    const AnimationCurve step({{0, 1, 0, inf}, {1, 5, inf, 0}});
    // Keys given out of order must be sorted by time; halfway between 0 and 10 is then 5.
    const AnimationCurve unsorted({{1, 10, 0, 0}, {0, 0, 0, 0}});
    struct Case {
        const AnimationCurve* curve;
        float time;
        float value;
    };
    const Case cases[] = {
        {&linear, 1.0f, 2.0f},    {&linear, -1.0f, 0.0f}, {&linear, 5.0f, 4.0f},
        {&ease, 0.25f, 0.15625f}, {&ease, 0.5f, 0.5f},    {&steep, 0.25f, 0.4375f},
        {&step, 0.5f, 1.0f},      {&step, 1.0f, 5.0f},    {&unsorted, 0.5f, 5.0f},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.curve->Evaluate(c.time), c.value, 1e-5f) << "t=" << c.time;
    EXPECT_EQ(AnimationCurve().Evaluate(3.0f), 0.0f);
}

}  // namespace
}  // namespace AssetsTest
