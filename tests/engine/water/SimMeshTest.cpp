/*
 * Checks the meshes used for water simulation: ready-made shapes, convex hulls and simplified
 * meshes. Each result is compared with a volume, size or triangle count known from geometry or
 * from the mesh it was made from. IsClosed is the shared check of how triangles join; it says
 * nothing about volume or size, so the tests check those beside it.
 */
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "engine/water/ConvexHull.h"
#include "engine/water/MeshShapes.h"
#include "engine/water/MeshSimplifier.h"

using namespace Engine;

namespace {

constexpr float Pi = 3.14159265f;

// Closed and consistently wound: every directed edge appears once and its reverse once.
::testing::AssertionResult IsClosed(const SimMesh& m) {
    // Counts the uses of each directed edge, walking a triangle as 0-1, 1-2, 2-0. Neighbours wound
    // alike run along their shared edge in opposite directions, so a count of 2 means a flipped
    // neighbour or a doubled face. A mesh with no triangles passes.
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    for (size_t i = 0; i < m.indices.size(); i += 3)
        for (int k = 0; k < 3; ++k) ++edges[{m.indices[i + k], m.indices[i + (k + 1) % 3]}];
    for (auto& [e, n] : edges) {
        if (n != 1)
            return ::testing::AssertionFailure() << "edge " << e.first << "-" << e.second << " used " << n << " times";
        auto it = edges.find({e.second, e.first});
        if (it == edges.end())
            return ::testing::AssertionFailure() << "edge " << e.first << "-" << e.second << " is open";
    }
    return ::testing::AssertionSuccess();
}

struct ShapeCase {
    const char* name;
    SimMesh mesh;
    size_t triangles;
    float analyticVolume;
    float tolerance;   // relative; polygons inscribed in curved shapes lose volume
    glm::vec3 extent;  // expected bounds size
};

TEST(SimMeshTest, PrimitiveShapesAreClosedOutwardAndCloseToTheirVolume) {
    const float r = 0.5f;
    // The capsule's length of 3 includes its round ends, so the straight part is 3 - 2 * 0.5 = 2
    // long and the two ends make one sphere.
    const ShapeCase cases[] = {
        {"box", MeshShapes::Box({2, 1, 0.5f}), 12, 1.0f, 1e-5f, {2, 1, 0.5f}},
        {"sphere", MeshShapes::Sphere(r), 64, 4.0f / 3.0f * Pi * r * r * r, 0.25f, {2 * r, 2 * r, 2 * r}},
        {"capsule along X",
         MeshShapes::Capsule(r, 3.0f, 0),
         64,
         Pi * r * r * 2.0f + 4.0f / 3.0f * Pi * r * r * r,
         0.15f,
         {3, 2 * r, 2 * r}},
        {"cylinder along Z", MeshShapes::Cylinder(r, 2.0f, 2), 64, Pi * r * r * 2.0f, 0.03f, {2 * r, 2 * r, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.mesh.TriangleCount(), c.triangles);
        EXPECT_TRUE(IsClosed(c.mesh));
        const float v = c.mesh.Volume();
        // IsClosed also accepts a mesh with every triangle flipped, so the sign of the volume is
        // checked separately.
        EXPECT_GT(v, 0.0f);
        EXPECT_LE(v, c.analyticVolume * 1.00001f);  // inscribed, never larger
        EXPECT_NEAR(v, c.analyticVolume, c.analyticVolume * c.tolerance);
        const glm::vec3 size = c.mesh.BoundsMax() - c.mesh.BoundsMin();
        for (int a = 0; a < 3; ++a) {
            EXPECT_LE(size[a], c.extent[a] + 1e-4f) << "axis " << a;
            EXPECT_GE(size[a], c.extent[a] * 0.95f) << "axis " << a;
        }
    }
}

TEST(SimMeshTest, ConvexHullWrapsPointsAndRejectsFlatSets) {
    // A cube's corners plus interior points and a duplicate: the hull is the cube.
    std::vector<glm::vec3> pts = MeshShapes::Box({1, 1, 1}).vertices;
    pts.push_back({0.1f, 0.2f, -0.1f});
    pts.push_back(pts[0]);
    SimMesh hull = ConvexHull::Compute(pts);
    EXPECT_TRUE(IsClosed(hull));
    EXPECT_NEAR(hull.Volume(), 1.0f, 1e-5f);
    EXPECT_EQ(hull.vertices.size(), 8u);

    // Two overlapping boxes merge into the box spanning both.
    SimMesh two = MeshShapes::Box({1, 1, 1});
    glm::mat4 shifted(1.0f);
    // Column 3 of a glm matrix is the translation. The boxes span x from -0.5 to 0.5 and from 0.5
    // to 1.5, so their hull is 2 x 1 x 1.
    shifted[3] = glm::vec4(1.0f, 0, 0, 1);
    two.Append(MeshShapes::Box({1, 1, 1}), shifted);
    EXPECT_NEAR(ConvexHull::Compute(two).Volume(), 2.0f, 1e-5f);

    // Four points in the plane y = 0, then just two points: neither set encloses a volume, so the
    // hull must be empty.
    EXPECT_TRUE(ConvexHull::Compute({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}}).Empty());
    EXPECT_TRUE(ConvexHull::Compute(std::vector<glm::vec3>{{0, 0, 0}, {1, 0, 0}}).Empty());
}

TEST(SimMeshTest, SimplifierReachesTheTargetAndKeepsTheShape) {
    const SimMesh fine = ConvexHull::Compute(MeshShapes::Sphere(1.0f, 24, 16));
    ASSERT_GT(fine.TriangleCount(), 500u);
    const SimMesh coarse = MeshSimplifier::Simplify(fine, 64);
    EXPECT_LE(coarse.TriangleCount(), 64u);
    // The lower bound catches a simplifier that runs on far past its target.
    EXPECT_GE(coarse.TriangleCount(), 32u);
    EXPECT_TRUE(IsClosed(coarse));
    EXPECT_NEAR(coarse.Volume(), fine.Volume(), fine.Volume() * 0.2f);

    // Already small enough: untouched.
    const SimMesh box = MeshShapes::Box({1, 2, 3});
    EXPECT_EQ(MeshSimplifier::Simplify(box, 64).indices, box.indices);
}

}  // namespace
