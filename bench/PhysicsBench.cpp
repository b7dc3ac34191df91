/*
 * Measures what the engine's physics layer costs over Bullet alone by driving one shared
 * arrangement of boxes through both. Layout holds plain poses and sizes; each benchmark turns them
 * into its own world once, before the timed loop, and keeps that world for the whole run. Inside
 * the loop the moving boxes are first reset from the same Layout entries and then stepped, so the
 * reset is part of the time on both sides. A change to the reset or the stepping has to reach both
 * benchmarks, or their figures stop being comparable.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

using namespace Engine;

// One physics step of 10 dynamic boxes tumbling onto 20 static boxes (a floor of tiles and some
// posts), through the engine's layer and through a bare Bullet world with the same bodies. Each
// benchmark iteration puts the boxes back at their start and runs StepsPerRound steps, so the
// figure covers falling, impacts and resting contact alike.
namespace {

constexpr int StepsPerRound = 100;
constexpr float Dt = 0.02f;

struct Layout {
    struct Box {
        glm::vec3 position;
        glm::vec3 size;
        // Degrees about the vertical axis. Both benchmarks apply it to the moving boxes only, so a
        // nonzero value on a static box would have no effect.
        float yaw;
    };
    std::vector<Box> statics, dynamics;
    Layout() {
        // Four by four tiles with their tops at y = 0: i = 6 gives x = 2 * 2 - 3 = 1 and z = 1 * 2
        // - 3 = -1.
        for (int i = 0; i < 16; ++i)
            statics.push_back(
                {{static_cast<float>(i % 4) * 2.0f - 3.0f, -0.5f, static_cast<float>(i / 4) * 2.0f - 3.0f},
                 {2.0f, 1.0f, 2.0f},
                 0.0f});
        for (int i = 0; i < 4; ++i)
            statics.push_back({{i % 2 ? 2.5f : -2.5f, 0.5f, i < 2 ? 2.5f : -2.5f}, {0.5f, 1.0f, 0.5f}, 0.0f});
        // Two layers of five: i = 7 gives x = 2 * 1.1 - 2.2 = 0, y = 1 + 1.3 = 2.3, z = 0.3 - 0.3
        // = 0 and a yaw of 119 degrees.
        for (int i = 0; i < 10; ++i)
            dynamics.push_back({{static_cast<float>(i % 5) * 1.1f - 2.2f, 1.0f + static_cast<float>(i / 5) * 1.3f,
                                 static_cast<float>(i % 3) * 0.3f - 0.3f},
                                {0.8f, 0.8f, 0.8f},
                                static_cast<float>(i) * 17.0f});
    }
};

glm::quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

void BM_PhysicsStepEngine(benchmark::State& state) {
    const Layout layout;
    Scene scene;
    PhysicsWorld& world = scene.System<PhysicsWorld>();
    for (const auto& b : layout.statics) {
        GameObject* go = scene.CreateGameObject("static");
        go->transform()->SetPosition(b.position);
        go->AddComponent<BoxCollider>()->size = b.size;
    }
    std::vector<Rigidbody*> bodies;
    for (const auto& b : layout.dynamics) {
        GameObject* go = scene.CreateGameObject("box");
        go->AddComponent<BoxCollider>()->size = b.size;
        bodies.push_back(go->AddComponent<Rigidbody>());
    }
    for (auto _ : state) {
        for (size_t i = 0; i < bodies.size(); ++i) {
            bodies[i]->transform()->SetPositionAndRotation(layout.dynamics[i].position, Yaw(layout.dynamics[i].yaw));
            // Speeds left from the previous round would otherwise carry over, and the rounds would
            // not start alike.
            bodies[i]->SetVelocity(glm::vec3(0.0f));
            bodies[i]->SetAngularVelocity(glm::vec3(0.0f));
        }
        for (int s = 0; s < StepsPerRound; ++s) world.OnFixedStep(Dt);
    }
    // items_per_second: physics steps per second (1e6 / items_per_second = microseconds per step).
    state.SetItemsProcessed(state.iterations() * StepsPerRound);
}
BENCHMARK(BM_PhysicsStepEngine)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepBareBullet(benchmark::State& state) {
    const Layout layout;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, -9.81f, 0));
    world.getSolverInfo().m_numIterations = 10;
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    for (const auto& b : layout.statics) {
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f));
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(shapes.back().get());
        obj->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(b.position.x, b.position.y, b.position.z)));
        // The mask leaves out the static group, so adjoining tiles make no pairs with each other;
        // the moving boxes, added below in Bullet's default group, still meet them.
        world.addCollisionObject(obj.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        statics.push_back(std::move(obj));
    }
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (const auto& b : layout.dynamics) {
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f));
        btVector3 inertia;
        // Bullet does not derive inertia from the mass: a solid 0.8 cube of mass 1 gets (0.64 +
        // 0.64) / 12, about 0.107, on each axis.
        shapes.back()->calculateLocalInertia(1.0f, inertia);
        motions.push_back(std::make_unique<btDefaultMotionState>());
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, motions.back().get(), shapes.back().get(), inertia);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
    }
    for (auto _ : state) {
        for (size_t i = 0; i < bodies.size(); ++i) {
            const auto& b = layout.dynamics[i];
            const glm::quat q = Yaw(b.yaw);
            const btTransform pose(btQuaternion(q.x, q.y, q.z, q.w),
                                   btVector3(b.position.x, b.position.y, b.position.z));
            bodies[i]->setWorldTransform(pose);
            bodies[i]->setInterpolationWorldTransform(pose);
            bodies[i]->setLinearVelocity(btVector3(0, 0, 0));
            bodies[i]->setAngularVelocity(btVector3(0, 0, 0));
            // Setting a pose or velocity does not wake a Bullet body. This also clears the sleep
            // timer, which would otherwise run on from the last round.
            bodies[i]->activate(true);
        }
        // With zero substeps allowed, Bullet takes exactly one step of the length passed, without
        // accumulating time.
        for (int s = 0; s < StepsPerRound; ++s) world.stepSimulation(Dt, 0, Dt);
    }
    // items_per_second: physics steps per second (1e6 / items_per_second = microseconds per step).
    state.SetItemsProcessed(state.iterations() * StepsPerRound);
    // The bodies and statics are declared after the world and so destroyed before it; they must
    // leave it first, or its destructor would reach freed objects.
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& o : statics) world.removeCollisionObject(o.get());
}
BENCHMARK(BM_PhysicsStepBareBullet)->Unit(benchmark::kMicrosecond);

}  // namespace
