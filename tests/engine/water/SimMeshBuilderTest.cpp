#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/water/MeshShapes.h"
#include "engine/water/SimMeshBuilder.h"

using namespace Engine;

namespace {

SimMeshSource BoxAt(glm::vec3 size, glm::vec3 at) {
    SimMeshSource s;
    s.size = size;
    s.pose = glm::translate(glm::mat4(1.0f), at);
    return s;
}

TEST(SimMeshBuilderTest, CombinesCollidersAsAskedAndKeepsWithinTheTarget) {
    // An L of two boxes: kept apart they are two closed boxes; convexified, one hull that also
    // fills the notch.
    const std::vector<SimMeshSource> ell = {BoxAt({2, 1, 1}, {0, 0, 0}), BoxAt({1, 1, 1}, {0.5f, 1, 0})};
    EXPECT_NEAR(SimMeshBuilder::Build(ell, {false, false, 64}).Volume(), 3.0f, 1e-4f);
    const SimMesh hull = SimMeshBuilder::Build(ell, {true, false, 64});
    EXPECT_NEAR(hull.Volume(), 3.5f, 1e-4f);

    SimMeshSource capsule;
    capsule.kind = SimMeshSource::Kind::Capsule;
    capsule.radius = 0.3f;
    capsule.height = 2.0f;
    capsule.direction = 2;
    capsule.pose = glm::rotate(glm::translate(glm::mat4(1.0f), {0, 1, 0}), glm::radians(90.0f), {0, 1, 0});
    const SimMesh lying = SimMeshBuilder::Build({capsule}, {true, true, 32});
    EXPECT_LE(lying.TriangleCount(), 32u);
    EXPECT_GT(lying.Volume(), 0.0f);
    // Turned a quarter about Y, the capsule's Z axis now runs along X, one metre up.
    EXPECT_NEAR(lying.BoundsMax().x - lying.BoundsMin().x, 2.0f, 1e-4f);
    EXPECT_NEAR(lying.BoundsMax().z - lying.BoundsMin().z, 0.6f, 0.05f);
    EXPECT_NEAR(lying.BoundsMin().y + lying.BoundsMax().y, 2.0f, 1e-4f);

    SimMeshSource cylinder;
    cylinder.kind = SimMeshSource::Kind::ConvexPoints;
    cylinder.points = MeshShapes::Cylinder(0.5f, 1.0f, 2, 32).vertices;
    const SimMesh simplified = SimMeshBuilder::Build({cylinder}, {true, true, 64});
    EXPECT_LE(simplified.TriangleCount(), 64u);
    EXPECT_NEAR(simplified.Volume(), 3.14159f * 0.25f, 0.1f);
    // Its facets reduced unevenly, it is still known for round.
    EXPECT_EQ(simplified.round, SimMesh::Round::AboutAxis);
    EXPECT_NEAR(std::abs(simplified.roundAxis.z), 1.0f, 1e-5f);
    EXPECT_EQ(lying.round, SimMesh::Round::AboutAxis);
    EXPECT_NEAR(std::abs(lying.roundAxis.x), 1.0f, 1e-5f);
    EXPECT_NEAR(lying.roundCentre.y, 1.0f, 1e-5f);
    EXPECT_EQ(hull.round, SimMesh::Round::No);
    SimMeshSource box = BoxAt({1, 1, 1}, {0, 0, 0});
    box.kind = SimMeshSource::Kind::ConvexPoints;
    box.points = MeshShapes::Box({1, 2, 3}).vertices;
    EXPECT_EQ(SimMeshBuilder::Build({box}, {true, true, 64}).round, SimMesh::Round::No);

    EXPECT_TRUE(SimMeshBuilder::Build({}, {}).Empty());
}

}  // namespace
