/*
 * Forwards static physics calls to the PhysicsWorld of the active scene and edits the layer
 * collision matrix held in the current engine context. The matrix has a 32-bit row per layer, and
 * a pair is stored in both rows, so either order of arguments reads the same answer. A change
 * takes a new version number; a world compares it with the one it last saw and refreshes its
 * collision pairs at its next sync. The calls that go to the world throw when no scene is active,
 * while the matrix calls need no scene.
 */
#include "engine/physics/Physics.h"

#include <array>
#include <stdexcept>

#include "engine/core/Assert.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

namespace {
PhysicsSettings& Settings() { return EngineContext::Current().physics; }
// Versions are unique across contexts, so a world never mistakes one context's changed matrix
// for another's: only the untouched matrix of a fresh context has version 0.
uint64_t NextMatrixVersion() {
    // One counter for all contexts, incremented before use: the first number handed out is 1,
    // which leaves 0 to untouched matrices.
    static uint64_t last = 0;
    return ++last;
}
bool ValidLayer(int layer) { return layer >= 0 && layer < 32; }
}  // namespace

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (!ValidLayer(layer1) || !ValidLayer(layer2))
        throw std::out_of_range("Physics::IgnoreLayerCollision: layers must be 0-31, got " + std::to_string(layer1) +
                                " and " + std::to_string(layer2));
    PhysicsSettings& m = Settings();
    const bool was = GetIgnoreLayerCollision(layer1, layer2);
    // A call that changes nothing keeps the version, which spares the worlds a refresh of all
    // their proxies.
    if (was == ignore) return;
    const auto a = static_cast<size_t>(layer1), b = static_cast<size_t>(layer2);
    if (ignore) {
        // Both rows change to keep the matrix symmetric: ignoring layers 3 and 5 clears bit 5 of
        // row 3 and bit 3 of row 5. With equal layers both lines act on the same bit.
        m.layerCollides[a] &= ~(1u << layer2);
        m.layerCollides[b] &= ~(1u << layer1);
    } else {
        m.layerCollides[a] |= 1u << layer2;
        m.layerCollides[b] |= 1u << layer1;
    }
    m.matrixVersion = NextMatrixVersion();
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    // An invalid layer counts as not ignored, in agreement with LayersCollide, which answers true
    // for it.
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) return false;
    return !LayersCollide(layer1, layer2);
}

bool Physics::LayersCollide(int layer1, int layer2) {
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) return true;
    return (Settings().layerCollides[static_cast<size_t>(layer1)] >> layer2) & 1u;
}

void Physics::ResetLayerCollisions() {
    PhysicsSettings& m = Settings();
    m.layerCollides = PhysicsSettings::AllLayersCollide();
    // The version moves on even if the matrix was already full, so a reset makes the worlds
    // refresh their pairs in either case.
    m.matrixVersion = NextMatrixVersion();
}

uint64_t Physics::matrixVersion() { return Settings().matrixVersion; }

PhysicsWorld& Physics::World() {
    Scene* scene = Scene::Active();
    if (!scene) throw ONDREL_LOGIC_ERROR("Physics: no active scene");
    return scene->System<PhysicsWorld>();
}

glm::vec3 Physics::gravity() { return World().gravity(); }
void Physics::SetGravity(const glm::vec3& g) { World().SetGravity(g); }
void Physics::SetDefaultMaxAngularSpeed(float v) { World().defaultMaxAngularSpeed = v; }
void Physics::SetDefaultMaxDepenetrationVelocity(float v) { World().defaultMaxDepenetrationVelocity = v; }
void Physics::SyncTransforms() { World().SyncTransforms(); }

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask mask, QueryTriggerInteraction triggers) {
    Ray ray;
    ray.origin = origin;
    ray.direction = direction;
    return World().Raycast(ray, hit, maxDistance, mask, triggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction triggers) {
    return World().Raycast(ray, hit, maxDistance, mask, triggers);
}

bool Physics::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                         float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
    return World().SphereCast(origin, radius, direction, hit, maxDistance, mask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& center, float radius, LayerMask mask,
                                              QueryTriggerInteraction triggers) {
    return World().OverlapSphere(center, radius, mask, triggers);
}

std::vector<Collider*> Physics::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                           const glm::quat& rotation, LayerMask mask,
                                           QueryTriggerInteraction triggers) {
    return World().OverlapBox(center, halfExtents, rotation, mask, triggers);
}

}  // namespace Engine
