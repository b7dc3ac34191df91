/*
 * Turns a body's colliders into one simulation mesh in the object's frame, then pushes the body
 * with the water forces found on that mesh. GenerateSimMesh sizes the depth, area, normal and
 * spread buffers to match the mesh, so they must be rebuilt together. Step poses the water plane
 * in the object's frame, fills the depths, hands everything to WaterForceModel and applies the
 * result as an impulse. The submerged areas carry over from one step to the next, because slamming
 * depends on their growth.
 */
#include "engine/water/WaterObject.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/water/SimMeshBuilder.h"
#include "engine/water/WaterContentTypes.h"
#include "engine/water/WaterSurface.h"
#include "engine/water/WaterSystem.h"

namespace Engine {

namespace {
// The comma expression runs the registration as a side effect of initialising this constant,
// before any content can name these types.
const bool g_typesRegistered = (WaterContentTypes::Register(), true);
}  // namespace

namespace {

// Colliders of this object and of children up to (not into) another body.
void CollectColliders(GameObject* go, bool isRoot, std::vector<Collider*>& out) {
    // A child with its own Rigidbody ends the walk, so its whole subtree is left to that body. The
    // root is exempt because it normally carries the Rigidbody this mesh is for.
    if (!isRoot && go->GetComponent<Rigidbody>()) return;
    for (auto* c : go->GetComponents<Collider>())
        if (!c->isTrigger && c->enabled()) out.push_back(c);
    Transform* t = go->transform();
    for (size_t i = 0; i < t->childCount(); ++i)
        if (t->GetChild(i)->gameObject()->activeSelf()) CollectColliders(t->GetChild(i)->gameObject(), false, out);
}

// Folds the scale into the shape's sizes, since the pose holds only rotation and translation.
// Sizes take the absolute scale while centres keep its sign: with scale x = -2, a centre at x = 1
// moves to -2 but a width of 1 becomes 2. Returns false when the collider gives no usable shape.
bool ToSource(const Collider& c, const glm::mat4& pose, const glm::vec3& scale, SimMeshSource& s) {
    const glm::vec3 a = glm::abs(scale);
    if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        s.kind = SimMeshSource::Kind::Box;
        s.size = glm::abs(box->size) * a;
        s.pose = glm::translate(pose, box->center * scale);
        return true;
    }
    if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        s.kind = SimMeshSource::Kind::Sphere;
        // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 with
        // scale (1, 3, 2) gives 1.5.
        s.radius = std::abs(sphere->radius) * std::max({a.x, a.y, a.z});
        s.pose = glm::translate(pose, sphere->center * scale);
        return s.radius > 0.0f;
    }
    if (auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
        const int d = cap->direction >= 0 && cap->direction <= 2 ? cap->direction : 1;
        s.kind = SimMeshSource::Kind::Capsule;
        s.direction = d;
        // The two axes across the capsule set its radius and its own axis sets the height. For
        // direction 1, radius 0.5, height 2 and scale (2, 3, 1), the radius is 1 and the height 6.
        s.radius = std::abs(cap->radius) * std::max(a[(d + 1) % 3], a[(d + 2) % 3]);
        s.height = std::abs(cap->height) * a[d];
        s.pose = glm::translate(pose, cap->center * scale);
        return s.radius > 0.0f;
    }
    if (auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
        s.kind = SimMeshSource::Kind::ConvexPoints;
        s.points.clear();
        for (const auto& v : mesh->vertices()) s.points.push_back(v * scale);
        s.pose = pose;
        // Fewer than four points cannot enclose a volume.
        return s.points.size() >= 4;
    }
    return false;
}

}  // namespace

void WaterObject::GenerateSimMesh() {
    std::vector<Collider*> colliders;
    CollectColliders(gameObject(), true, colliders);
    const Transform* root = transform();
    const glm::quat rootInv = glm::inverse(root->rotation());
    const glm::vec3 rootPos = root->position();

    std::vector<SimMeshSource> sources;
    for (Collider* c : colliders) {
        const Transform* t = c->transform();
        // Each collider's pose is taken relative to the root without scale, which ToSource applies
        // from lossyScale instead.
        const glm::quat rel = rootInv * t->rotation();
        const glm::vec3 offset = rootInv * (t->position() - rootPos);
        const glm::mat4 pose = glm::translate(glm::mat4(1.0f), offset) * glm::mat4_cast(rel);
        SimMeshSource s;
        if (ToSource(*c, pose, t->lossyScale(), s)) sources.push_back(std::move(s));
    }
    SimMeshOptions options;
    options.convexify = convexifyMesh;
    options.simplify = simplifyMesh;
    // Four triangles make the smallest closed mesh; the clamp also keeps a negative count from
    // turning into a huge size_t.
    options.targetTriangleCount = static_cast<size_t>(std::max(4, targetTriangleCount));
    _mesh = SimMeshBuilder::Build(sources, options);
    _generated = true;
    // simMesh() builds again on each use while the mesh is empty, so the flag keeps the log to one
    // warning.
    if (_mesh.Empty() && !_warnedEmpty) {
        _warnedEmpty = true;
        Log::Warning("WaterObject on '{}': no collider gives a simulation mesh, so it will not float",
                     gameObject()->name());
    }

    // Areas restart at zero, so the first step after a rebuild counts all the wetted area as newly
    // submerged.
    _depth.assign(_mesh.vertices.size(), 0.0f);
    _areas.assign(_mesh.TriangleCount(), 0.0f);
    WaterForceModel::TriangleNormals(_mesh.vertices, _mesh.indices, _normals);
    WaterForceModel::TriangleSpreads(_mesh.vertices, _mesh.indices, _spreads);
    _last = WaterForceResult{};
    // The cached answer belonged to the old mesh.
    _lastTouch.known = false;
}

const SimMesh& WaterObject::simMesh() {
    // Colliders may arrive after the first use (content adds components one by one).
    if (!_generated || _mesh.Empty()) GenerateSimMesh();
    return _mesh;
}

bool WaterObject::IsTouchingWater() {
    simMesh();
    if (_mesh.Empty()) return false;
    WaterSystem* system = gameObject()->scene().FindSystem<WaterSystem>();
    const glm::vec3 origin = transform()->position();
    const WaterSurface* surface = system ? system->SurfaceAt(origin.x, origin.z) : nullptr;
    if (!surface) return false;
    // The first vertex at or below the plane under the origin answers it.
    glm::vec2 slope;
    const float h0 = surface->PlaneAt(origin.x, origin.z, slope);
    const glm::quat rotation = transform()->rotation();
    // The game asks before the step and again after it; a body that has not moved since, under
    // the same plane, has the same answer, without posing the mesh again.
    TouchQuery& last = _lastTouch;
    // Exact comparison is enough: any difference, however small, only costs another pass over the
    // vertices.
    if (last.known && last.origin == origin && last.rotation == rotation && last.height == h0 && last.slope == slope)
        return last.touching;
    // Stores "not touching" up front, so falling out of the loop leaves a correct cached answer.
    last = {true, false, origin, rotation, h0, slope};
    for (const glm::vec3& v : _mesh.vertices) {
        const glm::vec3 p = origin + rotation * v;
        // Depth is the plane's height at the vertex minus the vertex's height. With h0 = 2,
        // slope.x = 0.5 and a vertex 2 along x at height 2.5, it is 2 + 1 - 2.5 = 0.5, so it
        // touches.
        if (h0 + slope.x * (p.x - origin.x) + slope.y * (p.z - origin.z) - p.y >= 0.0f) return last.touching = true;
    }
    return false;
}

// Copied afresh each step, so edited coefficients act on the next one. finalTorqueCoefficient is
// absent because Step applies it to the finished torque.
WaterForceSettings WaterObject::Settings(float gravity) const {
    WaterForceSettings s;
    s.fluidDensity = fluidDensity;
    s.gravity = gravity;
    s.linearDragCoefficient = linearDragCoefficient;
    s.quadraticDragCoefficient = quadraticDragCoefficient;
    s.suctionForceCoefficient = suctionForceCoefficient;
    s.slamForceCoefficient = slamForceCoefficient;
    s.skinFrictionCoefficient = skinFrictionCoefficient;
    return s;
}

void WaterObject::Step(float dt, float gravity) {
    Rigidbody* rb = _rigidbody.Get();
    // Looks the body up again when the reference is empty, as when the Rigidbody was added after
    // Awake.
    if (!rb) rb = (_rigidbody = GetComponent<Rigidbody>()).Get();
    // The inverse mass test also protects the division that gives state.mass below. On these
    // returns the last forces and areas stay as they were.
    if (!rb || rb->isKinematic() || rb->inverseMass() <= 0.0f || rb->IsSleeping()) return;
    simMesh();
    if (_mesh.Empty()) return;

    glm::vec3 com;
    glm::quat rotation;
    rb->GetSimulatedPose(com, rotation);
    const glm::quat toLocal = glm::conjugate(rotation);

    WaterSystem* system = gameObject()->scene().FindSystem<WaterSystem>();
    const WaterSurface* surface = system ? system->SurfaceAt(com.x, com.z) : nullptr;
    if (!surface) {
        // With no water below, the wetted areas are cleared, so a later entry counts as a fresh
        // plunge.
        std::fill(_areas.begin(), _areas.end(), 0.0f);
        _last = WaterForceResult{};
        return;
    }

    // Worked in the object's own frame, where the mesh and its normals never change: only the
    // depths are new each step. The surface is the plane under the centre of mass.
    glm::vec2 slope;
    const float h0 = surface->PlaneAt(com.x, com.z, slope);
    const glm::vec3 comLocal = rb->centerOfMass();
    // The gradient of depth, turned into the object's frame, so each vertex costs one dot product.
    // It is not unit length on sloping water, because depth is measured vertically. On flat water
    // with the centre of mass 1 deep, a vertex 0.25 above it gets 0.75.
    const glm::vec3 down = toLocal * glm::vec3(slope.x, -1.0f, slope.y);
    const float atCom = h0 - com.y;
    for (size_t i = 0; i < _mesh.vertices.size(); ++i) _depth[i] = atCom + glm::dot(down, _mesh.vertices[i] - comLocal);

    WaterBodyState state;
    state.centerOfMass = comLocal;
    state.velocity = toLocal * rb->velocity();
    state.angularVelocity = toLocal * rb->angularVelocity();
    state.up = toLocal * glm::vec3(0.0f, 1.0f, 0.0f);
    state.mass = 1.0f / rb->inverseMass();
    // Round only about a centre of mass on its axis: a weight off the axis turns it for real.
    if (_mesh.round != SimMesh::Round::No) {
        // For a body round about an axis, the offset along that axis is dropped: the centre of
        // mass may sit anywhere on it.
        glm::vec3 off = comLocal - _mesh.roundCentre;
        if (_mesh.round == SimMesh::Round::AboutAxis) off -= _mesh.roundAxis * glm::dot(_mesh.roundAxis, off);
        const float size = glm::length(_mesh.BoundsMax() - _mesh.BoundsMin());
        // The tolerance follows the mesh's size: a diagonal of 2 allows an offset of 0.0002.
        if (glm::length(off) <= 1e-4f * size) {
            state.round = _mesh.round;
            state.roundAxis = _mesh.roundAxis;
        }
    }
    _last = WaterForceModel::Compute(Settings(gravity), state, _mesh.vertices, _depth, _mesh.indices, _areas, dt,
                                     _normals, _spreads);
    // Vectors come back in the object's frame and are turned to world space for the impulse and
    // for lastForces(); volume and area need no turning.
    _last.force = rotation * _last.force;
    _last.torque = rotation * _last.torque;
    _last.buoyancy = rotation * _last.buoyancy;
    if (!_last.touching) return;
    const glm::vec3 j = _last.force * dt;
    // Only the applied torque is scaled, so lastForces() still reports the unscaled one.
    const glm::vec3 l = _last.torque * (dt * finalTorqueCoefficient);
    rb->ApplyImpulseNow(j, l);
}

void WaterObject::Awake() { _rigidbody = GetComponent<Rigidbody>(); }

void WaterObject::OnEnable() { gameObject()->scene().System<WaterSystem>().Add(this); }

void WaterObject::OnDisable() {
    // The system may already be gone, so a null result is skipped.
    if (auto* s = gameObject()->scene().FindSystem<WaterSystem>()) s->Remove(this);
}

}  // namespace Engine
