#include <benchmark/benchmark.h>

#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/water/MeshShapes.h"
#include "engine/water/WaterForceModel.h"

using namespace Engine;

// Water forces on one body with a 64-triangle mesh, half under water and moving, every term on:
// the per-body, per-step cost of buoyancy (vertex transform, depths, clipping, forces).
static void BM_WaterForcesOneBody(benchmark::State& state) {
    const SimMesh mesh = MeshShapes::Sphere(0.5f);
    std::vector<glm::vec3> world(mesh.vertices.size());
    std::vector<float> depth(mesh.vertices.size());
    std::vector<float> areas(mesh.TriangleCount(), 0.0f);
    WaterForceSettings s;
    s.fluidDensity = 100.0f;
    s.linearDragCoefficient = 0.5f;
    s.quadraticDragCoefficient = 0.5f;
    s.suctionForceCoefficient = 1.0f;
    s.slamForceCoefficient = 1.0f;
    s.skinFrictionCoefficient = 0.01f;
    WaterBodyState body;
    body.velocity = {0.3f, -0.2f, 0.0f};
    body.angularVelocity = {0.0f, 0.0f, 1.0f};
    body.mass = 25.0f;
    float angle = 0.0f;
    for (auto _ : state) {
        angle += 0.01f;
        const glm::quat q = glm::angleAxis(angle, glm::vec3(0, 0, 1));
        const glm::vec3 pos(0.0f, 0.05f * std::sin(angle * 7.0f), 0.0f);
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            world[i] = pos + q * mesh.vertices[i];
            depth[i] = -world[i].y;
        }
        body.centerOfMass = pos;
        WaterForceResult r = WaterForceModel::Compute(s, body, world, depth, mesh.indices, areas, 0.02f);
        benchmark::DoNotOptimize(r);
    }
    state.counters["triangles"] = static_cast<double>(mesh.TriangleCount());
}
BENCHMARK(BM_WaterForcesOneBody);
