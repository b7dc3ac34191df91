/*
 * Times water physics at two scales: the force model alone on one mesh, and a whole step of a
 * scene with floating bodies, static boxes and a parked car. The first calls WaterForceModel
 * directly with inputs it works out itself, so no scene or collision cost enters the figure. The
 * second sets up layers and collision rules before it makes any object, lets the scene settle, and
 * then times plain ticks. Both use a step of 0.02 seconds.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/EngineContext.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/vehicle/VehicleBase.h"
#include "engine/vehicle/WheelController.h"
#include "engine/water/MassFromVolume.h"
#include "engine/water/MeshShapes.h"
#include "engine/water/WaterForceModel.h"
#include "engine/water/WaterObject.h"
#include "engine/water/WaterSurface.h"
#include "engine/water/WaterSystem.h"
#include "tests/support/CarFrame.h"

using namespace Engine;

// Water forces on one body with a 64-triangle mesh, half under water and moving, every term on,
// worked as WaterObject does it (in the body's frame, normals made once): the per-body,
// per-step cost of buoyancy.
static void BM_WaterForcesOneBody(benchmark::State& state) {
    const SimMesh mesh = MeshShapes::Sphere(0.5f);
    std::vector<glm::vec4> normals;
    // Normals and spreads depend only on the mesh in the body's own frame, which turning does not
    // change, so they are made once; only the depths and the body's motion are worked out again in
    // each pass.
    WaterForceModel::TriangleNormals(mesh.vertices, mesh.indices, normals);
    std::vector<TriangleSpread> spreads;
    WaterForceModel::TriangleSpreads(mesh.vertices, mesh.indices, spreads);
    std::vector<float> depth(mesh.vertices.size());
    std::vector<float> areas(mesh.TriangleCount(), 0.0f);
    WaterForceSettings s;
    s.fluidDensity = 100.0f;
    s.linearDragCoefficient = 1.0f;
    s.quadraticDragCoefficient = 0.5f;
    s.suctionForceCoefficient = 1.0f;
    s.slamForceCoefficient = 1.0f;
    s.skinFrictionCoefficient = 0.01f;
    WaterBodyState body;
    body.mass = 25.0f;
    float angle = 0.0f;
    for (auto _ : state) {
        // The body turns a little in each pass, so the waterline keeps crossing different
        // triangles.
        angle += 0.01f;
        // The conjugate of a unit quaternion is its inverse, so this turns world directions into
        // the body's frame.
        const glm::quat toLocal = glm::conjugate(glm::angleAxis(angle, glm::vec3(0, 0, 1)));
        const float height = 0.05f * std::sin(angle * 7.0f);
        const glm::vec3 down = toLocal * glm::vec3(0.0f, -1.0f, 0.0f);
        // Depth is positive below the water, and height is how far the body's centre stands above
        // it. With no turn and a height of 0.05, a vertex at (0, -0.5, 0) gets -0.05 + 0.5 = 0.45,
        // and one at (0, 0.5, 0) gets -0.55, which is above water.
        for (size_t i = 0; i < mesh.vertices.size(); ++i) depth[i] = -height + glm::dot(down, mesh.vertices[i]);
        // Velocities are given in world axes and turned to match the vertices and normals.
        body.velocity = toLocal * glm::vec3(0.3f, -0.2f, 0.0f);
        body.angularVelocity = toLocal * glm::vec3(0.0f, 0.0f, 1.0f);
        body.up = -down;
        WaterForceResult r =
            WaterForceModel::Compute(s, body, mesh.vertices, depth, mesh.indices, areas, 0.02f, normals, spreads);
        benchmark::DoNotOptimize(r);
    }
    state.counters["triangles"] = static_cast<double>(mesh.TriangleCount());
}
BENCHMARK(BM_WaterForcesOneBody);

// One physics step of a level-sized scene: 10 floating bodies with 64-triangle simulation
// meshes (balls, barrels lying along Z, drums from convex meshes) on gently waving water, 20
// static colliders and a parked car with four wheel bodies on hinges.
static void BM_LevelPhysicsStep(benchmark::State& state) {
    // A run of its own: the collision matrix set here goes with it.
    EngineContext context;
    EngineContext::Installed installed{context};
    // A name that already has a layer keeps it; otherwise it takes the first unnamed slot from 8
    // to 31, and the break stops it from taking more than one.
    for (const char* n : {"Ground", "Car", "Wheel", "Wave"})
        if (Layers::NameToLayer(n) < 0)
            for (int l = 8; l < 32; ++l)
                if (Layers::Name(l).empty()) {
                    Layers::SetName(l, n);
                    break;
                }
    // The project's matrix: the water's trigger serves overlap queries and meets no body.
    const int wave = Layers::NameToLayer("Wave");
    for (int l = 0; l < Layers::Count; ++l) Physics::IgnoreLayerCollision(wave, l);
    Scene scene;
    scene.MakeActive();
    GameObject* water = scene.CreateGameObject("Water");
    water->transform()->SetPosition({0.0f, -2.0f, 0.0f});
    auto* surface = water->AddComponent<WaterSurface>();
    surface->size = {60.0f, 4.0f, 20.0f};
    surface->waveAmplitude = 0.03f;

    for (int i = 0; i < 20; ++i) {
        GameObject* g = scene.CreateGameObject("Static");
        g->SetLayer(Layers::NameToLayer("Ground"));
        // The boxes run from x = -20 to 18, odd ones low and even ones high. Every third is at z =
        // -1.5 and the rest at 1.5, so with a depth of 1 they leave the line z = 0 clear for the
        // floating bodies. Box 4, for example, is at (-12, 0.6, 1.5).
        g->transform()->SetPosition(
            {-20.0f + 2.0f * static_cast<float>(i), i % 2 ? -1.5f : 0.6f, i % 3 ? 1.5f : -1.5f});
        g->AddComponent<BoxCollider>()->size = {1.5f, 1.0f, 1.0f};
    }
    GameObject* bank = scene.CreateGameObject("Bank");
    bank->SetLayer(Layers::NameToLayer("Ground"));
    // The top of the bank is at -0.4 + 0.5 = 0.1, so the car placed at y = 0.44 starts 0.34 above
    // it.
    bank->transform()->SetPosition({-26.0f, -0.4f, 0.0f});
    bank->AddComponent<BoxCollider>()->size = {6.0f, 1.0f, 4.0f};

    for (int i = 0; i < 10; ++i) {
        GameObject* f = scene.CreateGameObject("Floating");
        f->transform()->SetPosition({-15.0f + 3.0f * static_cast<float>(i), 0.1f, 0.0f});
        // The remainder deals out the shapes: four balls (0, 3, 6, 9), three capsules and three
        // convex meshes.
        if (i % 3 == 0) {
            f->AddComponent<SphereCollider>()->radius = 0.4f;
        } else if (i % 3 == 1) {
            auto* c = f->AddComponent<CapsuleCollider>();
            c->radius = 0.3f;
            c->height = 1.2f;
            c->direction = 2;
        } else {
            f->AddComponent<MeshCollider>()->SetMesh(MeshShapes::Cylinder(0.35f, 0.8f, 2, 24).vertices);
        }
        auto* rb = f->AddComponent<Rigidbody>();
        // What stays free is movement in the XY plane and rolling about Z, so the bodies cannot
        // drift sideways into the boxes.
        rb->SetConstraints(RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotationX |
                           RigidbodyConstraints::FreezeRotationY);
        auto* wo = f->AddComponent<WaterObject>();
        wo->fluidDensity = 100.0f;
        // Half the fluid's density of 100, so the bodies float instead of sinking.
        f->AddComponent<MassFromVolume>()->SetMassFromDensity(50.0f);
    }

    TestSupport::CarFrameOptions options;
    options.layer = Layers::NameToLayer("Car");
    // The brake torque keeps the car parked on the bank.
    options.wheel = [](WheelController& w) { w.brakeTorque = 3000.0f; };
    TestSupport::CarFrame(scene, {-26.0f, 0.44f, 0.0f}, options)->AddComponent<VehicleBase>();

    scene.RunFrames(50, 0.02f);  // settle
    int sub = 0;
    // Counted once after settling and before the timed loop, so the counter tells whether the
    // bodies really were in the water when timing began.
    for (const auto* o : scene.System<WaterSystem>().objects()) sub += o->lastForces().touching ? 1 : 0;
    for (auto _ : state) scene.Tick(0.02f);
    state.counters["floating"] = static_cast<double>(sub);
    state.counters["bodies"] = static_cast<double>(scene.System<PhysicsWorld>().bodyCount());
}
BENCHMARK(BM_LevelPhysicsStep)->Unit(benchmark::kMicrosecond);
