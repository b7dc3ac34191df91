#include "engine/physics/Physics.h"

#include <array>
#include <stdexcept>

#include "engine/core/Assert.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

namespace {
struct Matrix {
    std::array<uint32_t, 32> collides;
    uint64_t version = 1;
    Matrix() { collides.fill(0xFFFFFFFFu); }
};
Matrix& TheMatrix() {
    static Matrix m;
    return m;
}
bool ValidLayer(int layer) { return layer >= 0 && layer < 32; }
}  // namespace

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (!ValidLayer(layer1) || !ValidLayer(layer2))
        throw std::out_of_range("Physics::IgnoreLayerCollision: layers must be 0-31, got " + std::to_string(layer1) +
                                " and " + std::to_string(layer2));
    Matrix& m = TheMatrix();
    const bool was = GetIgnoreLayerCollision(layer1, layer2);
    if (was == ignore) return;
    const auto a = static_cast<size_t>(layer1), b = static_cast<size_t>(layer2);
    if (ignore) {
        m.collides[a] &= ~(1u << layer2);
        m.collides[b] &= ~(1u << layer1);
    } else {
        m.collides[a] |= 1u << layer2;
        m.collides[b] |= 1u << layer1;
    }
    ++m.version;
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) return false;
    return !LayersCollide(layer1, layer2);
}

bool Physics::LayersCollide(int layer1, int layer2) {
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) return true;
    return (TheMatrix().collides[static_cast<size_t>(layer1)] >> layer2) & 1u;
}

void Physics::ResetLayerCollisions() {
    Matrix& m = TheMatrix();
    m.collides.fill(0xFFFFFFFFu);
    ++m.version;
}

uint64_t Physics::matrixVersion() { return TheMatrix().version; }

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
