/*
 * Builds a floating barrel from prefab JSON and checks that its settings reach the components,
 * that it floats at the expected height and that a field of the wrong type is refused. Build fills
 * the fixture's scene, so the pool from SetUp is already there when Steps runs.
 */
#include <nlohmann/json.hpp>

#include "engine/assets/ContentError.h"
#include "engine/assets/PrefabBuilder.h"
#include "engine/assets/ReadContext.h"
#include "tests/engine/water/WaterFixture.h"

using namespace Engine;

namespace {

class WaterContentTest : public WaterFixture {
protected:
    GameObject* Build(const std::string& text) {
        ReadContext ctx("Assets/Test/Barrel.prefab", ".", nullptr);
        return PrefabBuilder(scene, ctx).Build(nlohmann::json::parse(text), nullptr, "Root");
    }
};

TEST_F(WaterContentTest, AFloatingPieceLoadsWithItsWaterSettings) {
    GameObject* barrel = Build(R"({
      "name": "Barrel",
      "transform": {"position": [0, 1, 0]},
      "components": [
        {"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 1.2, "direction": 2}},
        {"type": "Rigidbody"},
        {"type": "WaterObject", "fields": {"fluidDensity": 100, "finalTorqueCoefficient": 0.1,
                                           "slamForceCoefficient": 6, "suctionForceCoefficient": 6,
                                           "targetTriangleCount": 32}},
        {"type": "MassFromVolume"}
      ]})");
    auto* wo = barrel->GetComponent<WaterObject>();
    ASSERT_NE(wo, nullptr);
    EXPECT_FLOAT_EQ(wo->fluidDensity, 100.0f);
    EXPECT_FLOAT_EQ(wo->finalTorqueCoefficient, 0.1f);
    EXPECT_FLOAT_EQ(wo->slamForceCoefficient, 6.0f);
    // Not set in the JSON above, so this checks the component's own default.
    EXPECT_TRUE(wo->convexifyMesh);
    EXPECT_LE(wo->simMesh().TriangleCount(), 32u);
    // Half the fluid's density, so the capsule, released at y = 1, must rest with its centre at
    // the surface after 4 s.
    ASSERT_TRUE(barrel->GetComponent<MassFromVolume>()->SetMassFromDensity(50.0f));
    Steps(200);
    EXPECT_NEAR(barrel->GetComponent<Rigidbody>()->worldCenterOfMass().y, 0.0f, 0.02f);

    // The JSON itself parses; the error must come from the string given where a number belongs.
    EXPECT_THROW(Build(R"({"components": [{"type": "WaterObject", "fields": {"fluidDensity": "dense"}}]})"),
                 ContentError);
}

}  // namespace
