#pragma once
#include <cstdint>
#include <limits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/EngineContext.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ray.h"
#include "engine/physics/RaycastHit.h"

namespace Engine {

class Collider;
class PhysicsWorld;

// Static access to the active scene's PhysicsWorld, and the project-wide collision matrix.
class Physics {
public:
    static constexpr uint32_t AllLayers = 0xFFFFFFFFu;
    // Everything except the "Ignore Raycast" layer (2).
    static constexpr uint32_t DefaultRaycastLayers = ~(1u << 2);
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // Whether queries with QueryTriggerInteraction::UseGlobal see triggers (the installed
    // context's setting).
    static bool queriesHitTriggers() { return EngineContext::Current().physics.queriesHitTriggers; }
    static void SetQueriesHitTriggers(bool hit) { EngineContext::Current().physics.queriesHitTriggers = hit; }

    // The collision matrix of the installed context (all layer pairs collide by default; every
    // new world applies the project settings' ignored pairs). Takes effect at the next step,
    // for pairs already touching too.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    static bool LayersCollide(int layer1, int layer2);
    static void ResetLayerCollisions();
    static uint64_t matrixVersion();

    // The active scene's world; throws std::logic_error when no scene is active.
    static PhysicsWorld& World();

    static glm::vec3 gravity();
    static void SetGravity(const glm::vec3& g);
    static void SetDefaultMaxAngularSpeed(float radiansPerSecond);
    static void SetDefaultMaxDepenetrationVelocity(float metresPerSecond);
    static void SyncTransforms();

    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = Infinity, LayerMask mask = LayerMask(DefaultRaycastLayers),
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        LayerMask mask = LayerMask(DefaultRaycastLayers),
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance = Infinity, LayerMask mask = LayerMask(DefaultRaycastLayers),
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius,
                                                LayerMask mask = LayerMask(AllLayers),
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                             const glm::quat& rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                                             LayerMask mask = LayerMask(AllLayers),
                                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

}  // namespace Engine
