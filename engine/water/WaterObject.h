#pragma once
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/water/SimMesh.h"
#include "engine/water/WaterForceModel.h"

namespace Engine {

class Rigidbody;
class WaterSurface;

// Buoyancy and water forces for the Rigidbody on this object. The forces are integrated over a
// simulation mesh made from the object's colliders (see GenerateSimMesh) against the water
// surface under the body, once per physics step. Sleeping and kinematic bodies are left alone.
class WaterObject : public Component {
public:
    float fluidDensity = 1000.0f;  // kg/m^3
    // Scales the torque the water applies (1 = physical; lower keeps light pieces from rolling).
    float finalTorqueCoefficient = 1.0f;
    float linearDragCoefficient = 1.0f;     // pressure drag, linear in the face's normal speed
    float quadraticDragCoefficient = 0.5f;  // pressure drag, quadratic
    float suctionForceCoefficient = 1.0f;   // drag on faces leaving the water, as a share of the above
    float slamForceCoefficient = 1.0f;      // push of water set moving by faces plunging in
    float skinFrictionCoefficient = 0.01f;  // tangential friction
    bool convexifyMesh = true;
    bool simplifyMesh = true;
    int targetTriangleCount = 64;

    // Rebuilds the simulation mesh from the colliders of this object and of its children that
    // belong to the same body: boxes, spheres and capsules as low-poly meshes, convex meshes as
    // their hulls; then one convex hull around them all (convexifyMesh) and a reduction to
    // targetTriangleCount (simplifyMesh). The mesh is in the object's frame (scale applied).
    void GenerateSimMesh();
    // Generated on first use when GenerateSimMesh was not called, and again on later uses for
    // as long as no collider gave a mesh.
    const SimMesh& simMesh();

    // True when any vertex of the simulation mesh, posed by the transform, is at or below the
    // surface of a water body under it.
    bool IsTouchingWater();

    // What the last physics step computed (zero before the first, or out of the water).
    const WaterForceResult& lastForces() const { return _last; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class WaterSystem;
    // One physics step: forces in as impulses on the Bullet body.
    void Step(float dt, float gravity);
    WaterForceSettings Settings(float gravity) const;

    ObjectRef<Rigidbody> _rigidbody;
    SimMesh _mesh;
    bool _generated = false;
    bool _warnedEmpty = false;
    // Per-step buffers, sized with the mesh so that steps allocate nothing.
    std::vector<float> _depth;
    std::vector<float> _areas;
    std::vector<glm::vec4> _normals;  // per triangle, in the object's frame
    std::vector<TriangleSpread> _spreads;
    WaterForceResult _last;
    // The last IsTouchingWater answer and what it was worked out from.
    struct TouchQuery {
        bool known = false;
        bool touching = false;
        glm::vec3 origin{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float height = 0.0f;
        glm::vec2 slope{0.0f};
    };
    TouchQuery _lastTouch;
};

}  // namespace Engine
