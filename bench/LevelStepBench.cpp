#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <btBulletDynamicsCommon.h>

#include "bench/StoredSolution.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsProxy.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"
#include "engine/water/WaterForceModel.h"
#include "engine/water/WaterObject.h"
#include "engine/water/WaterSurface.h"
#include "engine/water/WaterSystem.h"
#include "tools/levels/LevelReplay.h"
#include "tools/levels/Solution.h"

using namespace Engine;
using Ondrel::Tools::LevelReplay;
using Ondrel::Tools::Solution;

// The game's physics step against bare Bullet on a real level. The level is replayed up to the
// moment the car starts; then its Bullet world is copied into a plain btDiscreteDynamicsWorld
// (the same shapes, bodies with their mass, damping, factors and velocities, statics, triggers,
// hinges with their motors, the same layer pairs and contact materials, and the water forces of
// the engine's own model), and the two are stepped in turns. The game's step is a whole frame of
// the scene with one fixed step in it: frame hooks, the game's code, the physics layer and Bullet.
// The bare step is stepSimulation plus the water forces. Between steps the copy is given what the
// game's code decided (motor speeds, steering, kinematic poses), untimed, so it drives alike.
// Inside its step the copy is also given what the game's code did to each moving body in the
// game's step: the velocity it set or pushed in (righting torque, drag on the spin, the car's
// sideways correction, a blast, the engine's spin limit) and whether that kept the body awake,
// so that the copy simulates the same bodies, contacts and water forces as the game.
namespace {

constexpr int StepsPerRound = 250;  // five seconds of the drive

// The filter a plain Bullet program would write for these layers: the collision matrix, nothing
// for two bodies that never move, nothing between a body and its own trigger.
struct BareFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        const auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
        const auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
        const auto* pa = static_cast<const PhysicsProxy*>(oa->getUserPointer());
        const auto* pb = static_cast<const PhysicsProxy*>(ob->getUserPointer());
        if (!pa || !pb) return true;
        if (pa->empty || pb->empty) return false;
        if (pa->body && pa->body == pb->body) return false;
        if (oa->isStaticOrKinematicObject() && ob->isStaticOrKinematicObject() && !pa->trigger && !pb->trigger)
            return false;
        return (a->m_collisionFilterGroup & b->m_collisionFilterMask) &&
               (b->m_collisionFilterGroup & a->m_collisionFilterMask);
    }
};

// Moving bodies Bullet still simulates (not asleep): what a step of the world has to work on.
int AwakeBodies(const btDiscreteDynamicsWorld& world) {
    int awake = 0;
    const btCollisionObjectArray& objects = world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
        if (!objects[i]->isStaticOrKinematicObject() && objects[i]->isActive()) ++awake;
    return awake;
}

struct Floater {
    btRigidBody* body;
    WaterForceSettings settings;  // gravity set per step
    float torqueCoefficient;
    SimMesh mesh;
    glm::vec3 centerOfMass;  // body frame
    std::vector<float> depth, areas;
    std::vector<glm::vec4> normals;
    std::vector<TriangleSpread> spreads;
};

// What one moving game body was given in one game step, read off the game's world at four
// moments: after its last step (the velocities Bullet left), before the pre-step hooks (what the
// frame's code set since), after the hooks (the water's impulses and the motors), and when the
// step starts (the forces added by the game's code, the spin limit). The copy takes the code's
// part and makes its own water forces.
struct Given {
    btVector3 endV{0, 0, 0}, endW{0, 0, 0};    // after the game's last step
    btVector3 codeV{0, 0, 0}, codeW{0, 0, 0};  // set since then, up to the hooks
    btVector3 hookV{0, 0, 0}, hookW{0, 0, 0};  // after the hooks
    btVector3 pushV{0, 0, 0}, pushW{0, 0, 0};  // added after the hooks
    int hookState = ACTIVE_TAG;                // activation when the water forces were worked out
    btVector3 hookCom{0, 0, 0};                // and where the body was then
    int startState = ACTIVE_TAG;               // and when the step started
    btScalar startSleepTime = 0;
    bool known = false;   // the game body had a step since the copy was made
    bool fresh = false;   // given this step, not yet taken by the copy
    bool floats = false;  // has water forces
    bool hooked = false;  // went through the game's hooks since the copy last looked
};

class BareWorld {
public:
    BareWorld(Scene& scene) : _water(scene.FindSystem<WaterSystem>()) {
        _world.getPairCache()->setOverlapFilterCallback(&_filter);
        _world.setInternalTickCallback(&BareWorld::PreTick, this, true);
        btDiscreteDynamicsWorld& game = *scene.System<PhysicsWorld>().bulletWorld();
        _world.setGravity(game.getGravity());
        _world.getSolverInfo() = game.getSolverInfo();
        // Like the game's world, boxes of objects that never move are not recomputed every step.
        _world.setForceUpdateAllAabbs(game.getForceUpdateAllAabbs());
        std::unordered_map<const btCollisionObject*, btRigidBody*>& copies = _bodyCopies;
        const btCollisionObjectArray& objects = game.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            btCollisionObject* src = objects[i];
            const btBroadphaseProxy* handle = src->getBroadphaseHandle();
            const int group = handle ? handle->m_collisionFilterGroup : btBroadphaseProxy::DefaultFilter;
            const auto* proxy = static_cast<const PhysicsProxy*>(src->getUserPointer());
            const int layerBit = proxy ? 1 << proxy->layer : group;
            int layerMask = 0;
            for (int l = 0; l < 32; ++l)
                if (!proxy || Physics::LayersCollide(proxy->layer, l)) layerMask |= 1 << l;
            if (btRigidBody* body = btRigidBody::upcast(src)) {
                const btScalar m = body->getInvMass() > 0 ? 1.0f / body->getInvMass() : 0.0f;
                const btVector3& ii = body->getInvInertiaDiagLocal();
                const btVector3 inertia(ii.x() > 0 ? 1 / ii.x() : 0, ii.y() > 0 ? 1 / ii.y() : 0,
                                        ii.z() > 0 ? 1 / ii.z() : 0);
                btRigidBody::btRigidBodyConstructionInfo info(m, nullptr, body->getCollisionShape(), inertia);
                info.m_linearDamping = body->getLinearDamping();
                info.m_angularDamping = body->getAngularDamping();
                info.m_linearSleepingThreshold = body->getLinearSleepingThreshold();
                info.m_angularSleepingThreshold = body->getAngularSleepingThreshold();
                info.m_friction = body->getFriction();
                info.m_restitution = body->getRestitution();
                info.m_startWorldTransform = body->getWorldTransform();
                auto copy = std::make_unique<btRigidBody>(info);
                copy->setCollisionFlags(body->getCollisionFlags());
                copy->setFlags(body->getFlags());
                copy->setLinearFactor(body->getLinearFactor());
                copy->setAngularFactor(body->getAngularFactor());
                copy->setLinearVelocity(body->getLinearVelocity());
                copy->setAngularVelocity(body->getAngularVelocity());
                copy->setInterpolationWorldTransform(body->getInterpolationWorldTransform());
                copy->setUserPointer(body->getUserPointer());  // the same contact materials
                _world.addRigidBody(copy.get(), layerBit, layerMask);
                copy->setGravity(body->getGravity());
                copy->forceActivationState(body->getActivationState());
                copies[src] = copy.get();
                int given = -1;
                if (!body->isStaticOrKinematicObject()) {
                    given = static_cast<int>(_given.size());
                    _given.emplace_back();
                }
                src->setUserIndex3(given);
                _copies.push_back({src, src->getCollisionShape(), copy.get(), given});
                _bodies.push_back(std::move(copy));
            } else {
                auto copy = std::make_unique<btCollisionObject>();
                copy->setCollisionShape(src->getCollisionShape());
                copy->setCollisionFlags(src->getCollisionFlags());
                copy->setWorldTransform(src->getWorldTransform());
                copy->setInterpolationWorldTransform(src->getWorldTransform());
                copy->setFriction(src->getFriction());
                copy->setRestitution(src->getRestitution());
                copy->setUserPointer(src->getUserPointer());
                copy->forceActivationState(src->getActivationState());
                _world.addCollisionObject(copy.get(), layerBit, layerMask);
                _copies.push_back({src, src->getCollisionShape(), copy.get()});
                _statics.push_back(std::move(copy));
            }
        }
        for (int i = 0; i < game.getNumConstraints(); ++i) CopyConstraint(*game.getConstraint(i), copies);
        if (_water)
            for (WaterObject* w : _water->objects()) {
                Rigidbody* rb = w->GetComponent<Rigidbody>();
                auto it = rb && rb->bulletBody() ? copies.find(rb->bulletBody()) : copies.end();
                if (it == copies.end()) continue;
                const SimMesh& mesh = w->simMesh();
                WaterForceSettings ws;
                ws.fluidDensity = w->fluidDensity;
                ws.linearDragCoefficient = w->linearDragCoefficient;
                ws.quadraticDragCoefficient = w->quadraticDragCoefficient;
                ws.suctionForceCoefficient = w->suctionForceCoefficient;
                ws.slamForceCoefficient = w->slamForceCoefficient;
                ws.skinFrictionCoefficient = w->skinFrictionCoefficient;
                if (const int given = rb->bulletBody()->getUserIndex3(); given >= 0)
                    _given[static_cast<size_t>(given)].floats = true;
                Floater f{it->second, ws, w->finalTorqueCoefficient, mesh, rb->centerOfMass(), {}, {}, {}, {}};
                f.depth.assign(mesh.vertices.size(), 0.0f);
                f.areas.assign(mesh.TriangleCount(), 0.0f);
                WaterForceModel::TriangleNormals(mesh.vertices, mesh.indices, f.normals);
                WaterForceModel::TriangleSpreads(mesh.vertices, mesh.indices, f.spreads);
                _floaters.push_back(std::move(f));
            }
    }

    ~BareWorld() {
        for (int i = _world.getNumConstraints() - 1; i >= 0; --i) _world.removeConstraint(_world.getConstraint(i));
        for (int i = _world.getNumCollisionObjects() - 1; i >= 0; --i)
            _world.removeCollisionObject(_world.getCollisionObjectArray()[i]);
    }

    [[gnu::noinline]] void Step(float dt) { _world.stepSimulation(dt, 0, dt); }
    int AwakeBodies() const { return ::AwakeBodies(_world); }
    long waterForces() const { return _waterForces; }
    long gameWaterForces() const { return _gameWaterForces; }

    // Watching the game's world while it steps. The records are kept by the game body's user
    // index (which the engine leaves unused), so that each moment is one pass over the world's
    // objects without look-ups: a small cost inside the game's timing.
    void Watch(btDiscreteDynamicsWorld& game) {
        _game = &game;
        s_watched = this;
        _gameUserInfo = game.getWorldUserInfo();
        game.setInternalTickCallback(&BareWorld::GamePreTick, _gameUserInfo, true);
        game.setInternalTickCallback(&BareWorld::GamePostTick, _gameUserInfo, false);
    }
    void Unwatch() {
        _game->setInternalTickCallback(&PhysicsWorldImpl::PreTickCallback, _gameUserInfo, true);
        _game->setInternalTickCallback(nullptr, _gameUserInfo, false);
        const btCollisionObjectArray& objects = _game->getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) objects[i]->setUserIndex3(-1);
        s_watched = nullptr;
    }
    // Called by a pre-step hook of the game's world that runs after the engine's own ones.
    void AfterGameHooks() {
        ForGameBodies([](Given& g, const btRigidBody& b) {
            g.hookV = b.getLinearVelocity();
            g.hookW = b.getAngularVelocity();
            g.hookState = b.getActivationState();
            g.hookCom = b.getCenterOfMassPosition();
            g.hooked = true;
        });
    }
    // The largest distance between a game body and its copy now, in metres.
    double Drift() const {
        double worst = 0.0;
        for (const Copy& c : _copies) {
            if (c.source->isStaticOrKinematicObject()) continue;
            const btVector3 d = c.source->getWorldTransform().getOrigin() - c.copy->getWorldTransform().getOrigin();
            worst = std::max(worst, static_cast<double>(d.length()));
        }
        return worst;
    }
    // Between steps, outside the timing: what the game's code decided goes into the copy (the
    // motors' speeds, the wheels' steering, where kinematic bodies are moved), and the copies of
    // what the game removed or reshaped (a blast, a reset) go, as their shapes may be gone.
    void Follow(btDiscreteDynamicsWorld& game) {
        std::unordered_set<const btCollisionObject*> live;
        const btCollisionObjectArray& objects = game.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) live.insert(objects[i]);
        std::unordered_set<const btTypedConstraint*> liveJoints;
        for (int i = 0; i < game.getNumConstraints(); ++i) liveJoints.insert(game.getConstraint(i));
        std::erase_if(_joints, [&](const JointCopy& j) {
            if (liveJoints.count(j.source)) {
                if (j.source->getConstraintType() == HINGE_CONSTRAINT_TYPE) {
                    auto* from = static_cast<btHingeConstraint*>(j.source);
                    auto* to = static_cast<btHingeConstraint*>(j.copy);
                    to->enableAngularMotor(from->getEnableAngularMotor(), from->getMotorTargetVelocity(),
                                           from->getMaxMotorImpulse());
                    to->setFrames(from->getAFrame(), from->getBFrame());
                }
                return false;
            }
            _world.removeConstraint(j.copy);
            return true;
        });
        std::erase_if(_copies, [&](const Copy& c) {
            if (live.count(c.source) && c.source->getCollisionShape() == c.shape) {
                if (c.given >= 0) {
                    // The copy takes what the game's step gave, then its own water forces.
                    Given& g = _given[static_cast<size_t>(c.given)];
                    // The water forces the game worked out: awake floating bodies over water.
                    if (g.hooked && g.floats && g.hookState != ISLAND_SLEEPING && g.hookState != DISABLE_SIMULATION &&
                        _water->SurfaceAt(g.hookCom.x(), g.hookCom.z()))
                        ++_gameWaterForces;
                    g.hooked = false;
                    if (g.fresh) {
                        auto* body = static_cast<btRigidBody*>(c.copy);
                        body->setLinearVelocity(body->getLinearVelocity() + g.codeV);
                        body->setAngularVelocity(body->getAngularVelocity() + g.codeW);
                        body->forceActivationState(g.hookState);
                        _pending.push_back({body, static_cast<size_t>(c.given)});
                    }
                }
                if (c.source->isKinematicObject()) c.copy->setWorldTransform(c.source->getWorldTransform());
                return false;
            }
            for (JointCopy& j : _joints)
                if (j.copy && (&j.copy->getRigidBodyA() == c.copy || &j.copy->getRigidBodyB() == c.copy)) {
                    _world.removeConstraint(j.copy);
                    j.copy = nullptr;
                }
            std::erase_if(_joints, [](const JointCopy& j) { return !j.copy; });
            std::erase_if(_floaters, [&](const Floater& f) { return f.body == c.copy; });
            if (c.given >= 0 && live.count(c.source)) const_cast<btCollisionObject*>(c.source)->setUserIndex3(-1);
            _world.removeCollisionObject(c.copy);
            c.copy->setCollisionShape(nullptr);
            return true;
        });
    }

private:
    void CopyConstraint(btTypedConstraint& c,
                        const std::unordered_map<const btCollisionObject*, btRigidBody*>& copies) {
        auto copyOf = [&](btRigidBody& b) -> btRigidBody& {
            auto it = copies.find(&b);
            return it == copies.end() ? btTypedConstraint::getFixedBody() : *it->second;
        };
        btRigidBody& a = copyOf(c.getRigidBodyA());
        btRigidBody& b = copyOf(c.getRigidBodyB());
        std::unique_ptr<btTypedConstraint> copy;
        if (c.getConstraintType() == HINGE_CONSTRAINT_TYPE) {
            auto& h = static_cast<btHingeConstraint&>(c);
            auto hinge = std::make_unique<btHingeConstraint>(a, b, h.getAFrame(), h.getBFrame());
            if (h.hasLimit())
                hinge->setLimit(h.getLowerLimit(), h.getUpperLimit(), h.getLimitSoftness(), h.getLimitBiasFactor(),
                                h.getLimitRelaxationFactor());
            hinge->enableAngularMotor(h.getEnableAngularMotor(), h.getMotorTargetVelocity(), h.getMaxMotorImpulse());
            copy = std::move(hinge);
        } else if (c.getConstraintType() == D6_SPRING_2_CONSTRAINT_TYPE) {
            auto& d = static_cast<btGeneric6DofSpring2Constraint&>(c);
            copy = std::make_unique<btFixedConstraint>(a, b, d.getFrameOffsetA(), d.getFrameOffsetB());
        } else {
            return;
        }
        const bool linkedCollide = c.getRigidBodyA().checkCollideWith(&c.getRigidBodyB());
        _world.addConstraint(copy.get(), !linkedCollide);
        _joints.push_back({&c, copy.get()});
        _constraints.push_back(std::move(copy));
    }

    static void PreTick(btDynamicsWorld* world, btScalar dt) {
        auto* self = static_cast<BareWorld*>(world->getWorldUserInfo());
        for (Floater& f : self->_floaters) self->Float(f, dt);
        // What the game's code added after its water forces, and whether the body was awake
        // when the step started, as the game's setting of velocities wakes what it touches.
        for (const auto& [body, index] : self->_pending) {
            Given& g = self->_given[index];
            body->setLinearVelocity(body->getLinearVelocity() + g.pushV);
            body->setAngularVelocity(body->getAngularVelocity() + g.pushW);
            body->forceActivationState(g.startState);
            body->setDeactivationTime(g.startSleepTime);
            g.fresh = false;
        }
        self->_pending.clear();
    }

    template <typename F>
    void ForGameBodies(F&& f) {
        const btCollisionObjectArray& objects = _game->getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            const int index = objects[i]->getUserIndex3();
            if (index >= 0) f(_given[static_cast<size_t>(index)], *static_cast<const btRigidBody*>(objects[i]));
        }
    }

    static void GamePreTick(btDynamicsWorld* world, btScalar dt) {
        BareWorld& self = *s_watched;
        self.ForGameBodies([](Given& g, const btRigidBody& b) {
            g.codeV = g.known ? b.getLinearVelocity() - g.endV : btVector3(0, 0, 0);
            g.codeW = g.known ? b.getAngularVelocity() - g.endW : btVector3(0, 0, 0);
        });
        PhysicsWorldImpl::PreTickCallback(world, dt);
        self.ForGameBodies([](Given& g, const btRigidBody& b) {
            g.pushV = b.getLinearVelocity() - g.hookV;
            g.pushW = b.getAngularVelocity() - g.hookW;
            g.startState = b.getActivationState();
            g.startSleepTime = b.getDeactivationTime();
            g.fresh = g.known;
        });
    }

    static void GamePostTick(btDynamicsWorld*, btScalar) {
        s_watched->ForGameBodies([](Given& g, const btRigidBody& b) {
            g.endV = b.getLinearVelocity();
            g.endW = b.getAngularVelocity();
            g.known = true;
        });
    }

    // The engine's water forces on a copied body, as WaterObject computes them.
    void Float(Floater& f, float dt) {
        btRigidBody& body = *f.body;
        if (body.getInvMass() <= 0 || !body.isActive()) return;
        const SimMesh& mesh = f.mesh;
        const btTransform& t = body.getCenterOfMassTransform();
        const btQuaternion bq = t.getRotation();
        const glm::quat rotation(bq.w(), bq.x(), bq.y(), bq.z());
        const glm::quat toLocal = glm::conjugate(rotation);
        const glm::vec3 com(t.getOrigin().x(), t.getOrigin().y(), t.getOrigin().z());
        const WaterSurface* surface = _water->SurfaceAt(com.x, com.z);
        if (!surface) return;
        glm::vec2 slope;
        const float h0 = surface->PlaneAt(com.x, com.z, slope);
        const glm::vec3 down = toLocal * glm::vec3(slope.x, -1.0f, slope.y);
        const float atCom = h0 - com.y;
        for (size_t i = 0; i < mesh.vertices.size(); ++i)
            f.depth[i] = atCom + glm::dot(down, mesh.vertices[i] - f.centerOfMass);
        WaterBodyState state;
        state.centerOfMass = f.centerOfMass;
        const btVector3& v = body.getLinearVelocity();
        const btVector3& w = body.getAngularVelocity();
        state.velocity = toLocal * glm::vec3(v.x(), v.y(), v.z());
        state.angularVelocity = toLocal * glm::vec3(w.x(), w.y(), w.z());
        state.up = toLocal * glm::vec3(0.0f, 1.0f, 0.0f);
        state.mass = 1.0f / body.getInvMass();
        if (mesh.round != SimMesh::Round::No) {
            glm::vec3 off = f.centerOfMass - mesh.roundCentre;
            if (mesh.round == SimMesh::Round::AboutAxis) off -= mesh.roundAxis * glm::dot(mesh.roundAxis, off);
            if (glm::length(off) <= 1e-4f * glm::length(mesh.BoundsMax() - mesh.BoundsMin())) {
                state.round = mesh.round;
                state.roundAxis = mesh.roundAxis;
            }
        }
        f.settings.gravity = -_world.getGravity().y();
        ++_waterForces;
        const WaterForceResult r = WaterForceModel::Compute(f.settings, state, mesh.vertices, f.depth, mesh.indices,
                                                            f.areas, dt, f.normals, f.spreads);
        if (!r.touching) return;
        const glm::vec3 j = rotation * r.force * dt;
        const glm::vec3 l = rotation * r.torque * (dt * f.torqueCoefficient);
        body.applyCentralImpulse(btVector3(j.x, j.y, j.z));
        body.applyTorqueImpulse(btVector3(l.x, l.y, l.z));
    }

    struct Copy {
        const btCollisionObject* source;
        const btCollisionShape* shape;
        btCollisionObject* copy;
        int given = -1;  // the moving body's record in _given
    };
    static inline BareWorld* s_watched = nullptr;
    btDiscreteDynamicsWorld* _game = nullptr;
    void* _gameUserInfo = nullptr;
    std::vector<Given> _given;
    std::vector<std::pair<btRigidBody*, size_t>> _pending;  // taken by this step's pre-tick
    long _waterForces = 0, _gameWaterForces = 0;
    struct JointCopy {
        btTypedConstraint* source;
        btTypedConstraint* copy;
    };
    std::vector<JointCopy> _joints;
    WaterSystem* _water;
    std::unordered_map<const btCollisionObject*, btRigidBody*> _bodyCopies;
    std::vector<Copy> _copies;
    btDefaultCollisionConfiguration _configuration;
    btCollisionDispatcher _dispatcher{&_configuration};
    btDbvtBroadphase _broadphase;
    btSequentialImpulseConstraintSolver _solver;
    btDiscreteDynamicsWorld _world{&_dispatcher, &_broadphase, &_solver, &_configuration};
    BareFilter _filter;
    std::vector<std::unique_ptr<btRigidBody>> _bodies;
    std::vector<std::unique_ptr<btCollisionObject>> _statics;
    std::vector<std::unique_ptr<btTypedConstraint>> _constraints;
    std::vector<Floater> _floaters;
};

// Each iteration replays the level to the start of the drive, then steps the game and its bare
// copy in turns for StepsPerRound steps. Reported time: the game's mean step; `bareUs` the bare
// world's; `ratio` the one over the other; `worstUs` the game's costliest step of a round (on a
// level won within the round, the frame of the win). `awakeGame` and `awakeBare` are the moving
// bodies each world still simulates, per step, and `waterGame` and `waterBare` the water forces
// each worked out in a round: the copy is given the game's pushes and wakes, so these match, as a
// sleeping body costs a world no contacts, solver rows or water forces. `driftCm` is the farthest
// a copied body got from its game body: the copy steps on its own and must still follow.
// The argument is the level's number as the player sees it (1-35).
void BM_LevelStepVsBare(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0)) - 1;
    const std::filesystem::path root = ONDREL_BENCH_CONTENT_ROOT;
    Solution solution;
    if (!Ondrel::Bench::LoadStoredSolution(state, level, solution)) return;
    using Clock = std::chrono::steady_clock;
    double gameSeconds = 0.0, bareSeconds = 0.0, worstSeconds = 0.0;
    long gameSteps = 0, bareSteps = 0;
    long gameAwake = 0, bareAwake = 0;  // awake bodies summed over the steps
    long gameWater = 0, bareWater = 0;  // water forces worked out, summed over the steps
    double drift = 0.0;                 // farthest a copied body got from its game body
    int bodies = 0;
    LevelReplay replay(root);
    replay.atDriveStart = [&](Scene& scene) {
        PhysicsWorld& world = scene.System<PhysicsWorld>();
        long steps = 0;
        double worst = 0.0;
        BareWorld bare(scene);
        bare.Watch(*world.bulletWorld());
        const ListenerId counter = world.AddPreStep([&](float) {
            ++steps;
            bare.AfterGameHooks();
        });
        bodies = static_cast<int>(world.bodyCount());
        const float dt = Time::fixedDeltaTime();
        for (int i = 0; i < StepsPerRound; ++i) {
            const auto t0 = Clock::now();
            scene.Tick(dt);
            const auto t1 = Clock::now();
            bare.Follow(*world.bulletWorld());
            const auto t2 = Clock::now();
            bare.Step(dt);
            const auto t3 = Clock::now();
            const double game = std::chrono::duration<double>(t1 - t0).count();
            gameSeconds += game;
            worst = std::max(worst, game);
            bareSeconds += std::chrono::duration<double>(t3 - t2).count();
            gameAwake += AwakeBodies(*world.bulletWorld());
            bareAwake += bare.AwakeBodies();
            drift = std::max(drift, bare.Drift());
        }
        world.RemovePreStep(counter);
        bare.Unwatch();
        gameWater += bare.gameWaterForces();
        bareWater += bare.waterForces();
        gameSteps += steps;
        bareSteps += StepsPerRound;
        worstSeconds += worst;
        return true;
    };
    for (auto _ : state) {
        const long before = gameSteps;
        const double gameBefore = gameSeconds;
        const auto result = replay.Run(solution);
        if (!result.problem.empty() || gameSteps == before) {
            state.SkipWithError(result.problem.empty() ? "the car never drove" : result.problem.c_str());
            return;
        }
        state.SetIterationTime((gameSeconds - gameBefore) / static_cast<double>(gameSteps - before));
    }
    const double game = gameSeconds / static_cast<double>(gameSteps);
    const double bare = bareSeconds / static_cast<double>(bareSteps);
    state.counters["gameUs"] = game * 1e6;
    state.counters["bareUs"] = bare * 1e6;
    state.counters["ratio"] = game / bare;
    state.counters["worstUs"] = worstSeconds / static_cast<double>(state.iterations()) * 1e6;
    state.counters["bodies"] = bodies;
    state.counters["awakeGame"] = static_cast<double>(gameAwake) / static_cast<double>(bareSteps);
    state.counters["awakeBare"] = static_cast<double>(bareAwake) / static_cast<double>(bareSteps);
    state.counters["waterGame"] = static_cast<double>(gameWater) / static_cast<double>(state.iterations());
    state.counters["waterBare"] = static_cast<double>(bareWater) / static_cast<double>(state.iterations());
    state.counters["driftCm"] = drift * 100.0;
}
BENCHMARK(BM_LevelStepVsBare)
    ->ArgName("level")
    ->Arg(1)
    ->Arg(12)
    ->Arg(21)
    ->Arg(24)
    ->Arg(35)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
