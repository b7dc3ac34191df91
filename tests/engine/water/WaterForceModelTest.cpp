/*
 * Tests the water force calculation by itself, without a scene or a physics step. Posed turns a
 * mesh into the world positions, depths and body state that the model takes, and the results are
 * compared with a section clipped by hand, with the sign of the power, or with a second run. The
 * wet areas in Posed carry over from one Compute call to the next, so tests copy a Posed whenever
 * a run must start fresh.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/water/MeshShapes.h"
#include "engine/water/WaterForceModel.h"

using namespace Engine;

namespace {

// A body made of a mesh, posed in world space against flat water at height 0.
struct Posed {
    // world and depth hold one entry per mesh vertex, areas one per triangle. All are filled once
    // in the constructor, so changing the mesh later would leave them out of step.
    SimMesh mesh;
    std::vector<glm::vec3> world;
    std::vector<float> depth;
    std::vector<float> areas;
    WaterBodyState body;

    Posed(SimMesh m, float angleZDegrees, glm::vec3 centre) : mesh(std::move(m)) {
        // glm applies the rotation first and the move second, so the mesh turns about its own
        // origin, which then lands on centre.
        const glm::mat4 pose =
            glm::rotate(glm::translate(glm::mat4(1.0f), centre), glm::radians(angleZDegrees), glm::vec3(0, 0, 1));
        for (const auto& v : mesh.vertices) {
            world.push_back(glm::vec3(pose * glm::vec4(v, 1.0f)));
            // Depth is positive below the surface: a vertex at y = -0.2 is 0.2 deep.
            depth.push_back(-world.back().y);
        }
        // All zero means nothing was wet on the step before, so the first Compute sees the whole
        // wet area as new.
        areas.assign(mesh.TriangleCount(), 0.0f);
        body.centerOfMass = centre;
        body.mass = 10.0f;
    }
    // Not const: the call updates areas, and a second call on the same object compares with the
    // first.
    WaterForceResult Compute(const WaterForceSettings& s, float dt = 0.02f) {
        return WaterForceModel::Compute(s, body, world, depth, mesh.indices, areas, dt);
    }
};

// The part below y = 0 of a 2D polygon (Sutherland-Hodgman), and its area and centroid.
struct Polygon2 {
    float area = 0.0f;
    glm::vec2 centroid{0.0f};
};
Polygon2 SubmergedSection(const std::vector<glm::vec2>& poly) {
    std::vector<glm::vec2> out;
    for (size_t i = 0; i < poly.size(); ++i) {
        const glm::vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        if (a.y <= 0) out.push_back(a);
        // An edge that crosses the surface adds the crossing point. From a.y = 1 to b.y = -3 the
        // fraction is 1 / 4, a quarter of the way along. The divisor can't be zero, as exactly one
        // end is below 0.
        if ((a.y < 0) != (b.y < 0)) out.push_back(a + (b - a) * (a.y / (a.y - b.y)));
    }
    Polygon2 r;
    for (size_t i = 0; i < out.size(); ++i) {
        const glm::vec2 a = out[i], b = out[(i + 1) % out.size()];
        // Shoelace formula: half the sum of these cross products is the signed area, and the
        // weighted sum of corners over six times that area is the centroid.
        const float c = a.x * b.y - b.x * a.y;
        r.area += c * 0.5f;
        r.centroid += (a + b) * c;
    }
    // Divides by the signed area, before its sign is dropped, so either winding gives the right
    // centroid. A dry section has no area and keeps a centroid of zero.
    if (std::abs(r.area) > 1e-9f) r.centroid /= 6.0f * r.area;
    r.area = std::abs(r.area);
    return r;
}

TEST(WaterForceModelTest, HydrostaticsMatchArchimedesAndActThroughTheCentreOfBuoyancy) {
    // A prism 1 x 0.5 in section and 2 long (along Z), tilted about Z and set at several heights.
    struct Case {
        float angle, centreY;
    };
    // The last two are the extremes: wholly under water, with a volume of 1 * 0.5 * 2 = 1, and
    // wholly dry. In the first the bottom is at 0.1 - 0.25 = -0.15, so the wet volume is 0.15 * 2
    // = 0.3.
    const Case cases[] = {{0, 0.1f},   {0, -0.2f}, {20, 0.0f},  {35, 0.15f},
                          {45, -0.1f}, {70, 0.3f}, {30, -2.0f}, {10, 2.0f}};
    WaterForceSettings s;
    s.fluidDensity = 100.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "angle " << c.angle << " centre " << c.centreY);
        // Set off at x = 0.3, so that a torque taken about the world origin instead of the centre
        // of mass would show.
        Posed p(MeshShapes::Box({1.0f, 0.5f, 2.0f}), c.angle, {0.3f, c.centreY, 0.0f});
        const float a = glm::radians(c.angle);
        std::vector<glm::vec2> section;
        // The corners are turned and moved here by hand rather than taken from Posed, which keeps
        // the expected value independent of the mesh.
        for (glm::vec2 corner :
             {glm::vec2(-0.5f, -0.25f), glm::vec2(0.5f, -0.25f), glm::vec2(0.5f, 0.25f), glm::vec2(-0.5f, 0.25f)})
            section.push_back({0.3f + corner.x * std::cos(a) - corner.y * std::sin(a),
                               c.centreY + corner.x * std::sin(a) + corner.y * std::cos(a)});
        const Polygon2 wet = SubmergedSection(section);
        const float volume = wet.area * 2.0f;

        const WaterForceResult r = p.Compute(s);
        EXPECT_EQ(r.touching, volume > 0.0f);
        EXPECT_NEAR(r.submergedVolume, volume, 1e-4f);
        EXPECT_NEAR(r.buoyancy.y, s.fluidDensity * s.gravity * volume, 1e-2f);
        EXPECT_NEAR(r.buoyancy.x, 0.0f, 1e-2f);
        EXPECT_NEAR(r.buoyancy.z, 0.0f, 1e-2f);
        // The torque about the centre of mass is that of the whole lift at the centre of buoyancy.
        EXPECT_NEAR(r.torque.z, (wet.centroid.x - 0.3f) * r.buoyancy.y, 1e-2f);
        EXPECT_NEAR(r.torque.x, 0.0f, 1e-2f);
        EXPECT_NEAR(r.torque.y, 0.0f, 1e-2f);
    }
}

TEST(WaterForceModelTest, DynamicForcesResistMotionOnTheRightFaces) {
    WaterForceSettings still;
    still.fluidDensity = 100.0f;
    struct Term {
        const char* name;
        // A pointer to member lets one loop switch on a single coefficient at a time.
        float WaterForceSettings::*field;
    };
    const Term terms[] = {{"linear", &WaterForceSettings::linearDragCoefficient},
                          {"quadratic", &WaterForceSettings::quadraticDragCoefficient},
                          {"skin", &WaterForceSettings::skinFrictionCoefficient}};
    struct Motion {
        glm::vec3 v, w;
    };
    const Motion motions[] = {{{0, -1, 0}, {0, 0, 0}},
                              {{2, 0, 0}, {0, 0, 0}},
                              {{0.5f, 0.5f, -1}, {0, 0, 0}},
                              {{0, 0, 0}, {0, 0, 3}},
                              {{1, -1, 0}, {1, 2, 0}}};
    for (const auto& t : terms)
        for (const auto& m : motions) {
            SCOPED_TRACE(::testing::Message() << t.name << " v " << m.v.x << "," << m.v.y << "," << m.v.z);
            Posed p(MeshShapes::Box({1.0f, 0.5f, 1.0f}), 15.0f, {0, 0, 0});
            WaterForceSettings s = still;
            s.*t.field = 1.0f;
            s.suctionForceCoefficient = 1.0f;
            p.body.velocity = m.v;
            p.body.angularVelocity = m.w;
            // Runs on a copy, so p still has its zero areas for the next call.
            const WaterForceResult stat = Posed(p).Compute(still);
            const WaterForceResult dyn = p.Compute(s);
            // Taking away the static result leaves the motion-dependent part. Its force times
            // velocity plus torque times spin is the power it gives the body; below zero, it takes
            // energy out.
            const float power = glm::dot(dyn.force - stat.force, m.v) + glm::dot(dyn.torque - stat.torque, m.w);
            EXPECT_LT(power, 0.0f);
        }

    // Rising straight up, only the wet bottom moves and it moves away from the water: without
    // suction nothing holds it back, with suction the water pulls it down.
    Posed up(MeshShapes::Box({1.0f, 0.5f, 1.0f}), 0.0f, {0, 0, 0});
    up.body.velocity = {0, 1, 0};
    WaterForceSettings s = still;
    s.linearDragCoefficient = 1.0f;
    const float lift = up.Compute(still).force.y;
    EXPECT_NEAR(up.Compute(s).force.y, lift, 1e-3f);
    s.suctionForceCoefficient = 2.0f;
    // Suction 2 * density 100 * bottom area 1 * speed 1 takes 200 off the lift.
    EXPECT_NEAR(up.Compute(s).force.y, lift - 2.0f * 100.0f * 1.0f * 1.0f, 1e-2f);
}

TEST(WaterForceModelTest, PrecomputedNormalsAndSpreadsGiveTheSameForces) {
    Posed p(MeshShapes::Sphere(0.5f), 20.0f, {0.1f, 0.15f, 0.0f});
    p.body.velocity = {0.4f, -0.3f, 0.0f};
    p.body.angularVelocity = {0.0f, 0.5f, 2.0f};
    WaterForceSettings s;
    s.fluidDensity = 100.0f;
    s.linearDragCoefficient = 1.0f;
    s.quadraticDragCoefficient = 0.5f;
    s.suctionForceCoefficient = 0.7f;
    s.skinFrictionCoefficient = 0.05f;
    std::vector<glm::vec4> normals;
    std::vector<TriangleSpread> spreads;
    // Both arrays come from the same world positions that Compute gets; from another pose they
    // would not match the triangles.
    WaterForceModel::TriangleNormals(p.world, p.mesh.indices, normals);
    WaterForceModel::TriangleSpreads(p.world, p.mesh.indices, spreads);
    std::vector<float> areas = p.areas;
    const WaterForceResult direct = Posed(p).Compute(s);
    const WaterForceResult cached =
        WaterForceModel::Compute(s, p.body, p.world, p.depth, p.mesh.indices, areas, 0.02f, normals, spreads);
    for (int i = 0; i < 3; ++i) {
        // The bound grows with the value but never drops below 1e-3, so components near zero can
        // still be compared.
        EXPECT_NEAR(cached.force[i], direct.force[i], 1e-3f * (1.0f + std::abs(direct.force[i])));
        EXPECT_NEAR(cached.torque[i], direct.torque[i], 1e-3f * (1.0f + std::abs(direct.torque[i])));
    }
    EXPECT_NEAR(cached.submergedVolume, direct.submergedVolume, 1e-5f);
}

TEST(WaterForceModelTest, SlamPushesOnlyWhileTheWetAreaGrowsAndNeverThrowsTheBodyBack) {
    WaterForceSettings s;
    s.fluidDensity = 100.0f;
    Posed p(MeshShapes::Box({1.0f, 0.5f, 1.0f}), 0.0f, {0, 0.2f, 0});  // bottom 5 cm deep
    p.body.velocity = {0, -1, 0};
    // The copy takes the change of areas, so p is still dry for its first slam below.
    const float lift = Posed(p).Compute(s).force.y;
    s.slamForceCoefficient = 1.0f;
    const float first = p.Compute(s).force.y;  // the bottom face has just gone in
    EXPECT_GT(first, lift + 1.0f);
    EXPECT_NEAR(p.Compute(s).force.y, lift, 1e-3f);  // same wet area as the last step: no slam

    s.slamForceCoefficient = 1e6f;
    Posed hard(MeshShapes::Box({1.0f, 0.5f, 1.0f}), 0.0f, {0, 0.2f, 0});
    hard.body.velocity = {0, -1, 0};
    // A new body in the same pose and motion, so the lift measured above still applies.
    const float slam = hard.Compute(s, 0.02f).force.y - lift;
    // However large the coefficient, the slam may at most stop the body within the step: 10 kg * 1
    // m/s over 0.02 s is a force of 500.
    EXPECT_NEAR(slam * 0.02f, hard.body.mass * 1.0f, 1e-3f);
}

}  // namespace
