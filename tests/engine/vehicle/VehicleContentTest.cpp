/*
 * Builds a car from prefab JSON, checks that its fields and wheel references arrived, then steps
 * the physics until the wheels should rest on the ground. The wheel list names children that
 * appear later in the JSON, so the references can be resolved only once those children exist.
 */
#include <nlohmann/json.hpp>

#include "engine/assets/PrefabBuilder.h"
#include "engine/assets/ReadContext.h"
#include "tests/engine/vehicle/VehicleFixture.h"

using namespace Engine;

namespace {

class VehicleContentTest : public VehicleFixture {};

TEST_F(VehicleContentTest, ACarLoadsWithItsWheelsInTheirOrder) {
    // The wheel centres start at 0.34 - 0.1 = 0.24, exactly one wheel radius above height zero.
    Ground(-5.0f, 5.0f, 0.0f);
    ReadContext ctx("Assets/Test/Car.prefab", ".", nullptr);
    GameObject* car = PrefabBuilder(scene, ctx)
                          .Build(nlohmann::json::parse(R"({
      "name": "Car", "layer": "Car",
      "transform": {"position": [0, 0.34, 0], "rotation": [0, 90, 0]},
      "components": [
        {"type": "BoxCollider", "fields": {"size": [0.5, 0.2, 0.9]}},
        {"type": "Rigidbody", "fields": {"mass": 6}},
        {"type": "VehicleBase", "fields": {"topSpeed": 2, "wheels": [{"ref": "rear"}, {"ref": "front"}]}}
      ],
      "children": [
        {"id": "front", "name": "Front", "transform": {"position": [0, -0.1, 0.3]},
         "components": [{"type": "WheelController", "fields": {"radius": 0.24, "wheelMass": 0.8}}]},
        {"id": "rear", "name": "Rear", "transform": {"position": [0, -0.1, -0.3]},
         "components": [{"type": "WheelController", "fields": {"radius": 0.24}}]}
      ]})"),
                                 nullptr, "Root");
    auto* vehicle = car->GetComponent<VehicleBase>();
    ASSERT_NE(vehicle, nullptr);
    EXPECT_FLOAT_EQ(vehicle->topSpeed, 2.0f);
    ASSERT_EQ(vehicle->wheels.size(), 2u);
    // The children are listed front first, the references rear first; the vehicle must follow the
    // references.
    EXPECT_EQ(vehicle->wheels[0]->gameObject()->name(), "Rear");
    EXPECT_EQ(vehicle->wheels[1]->gameObject()->name(), "Front");
    // The JSON gives the wheel no layer, so it has to be assigned while the car is built, before
    // any step.
    EXPECT_EQ(vehicle->wheels[1]->gameObject()->layer(), Layers::NameToLayer("Wheel"));
    Steps(25);
    EXPECT_FLOAT_EQ(vehicle->wheels[1]->body()->mass(), 0.8f);
    EXPECT_TRUE(vehicle->wheels[0]->isGrounded());
    EXPECT_TRUE(vehicle->wheels[1]->isGrounded());
}

}  // namespace
