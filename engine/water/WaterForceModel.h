#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/water/SimMesh.h"

namespace Engine {

// Coefficients of the water forces on a body. All drag terms scale with the fluid density.
struct WaterForceSettings {
    float fluidDensity = 1000.0f;  // kg/m^3
    float gravity = 9.81f;         // m/s^2, magnitude
    // Pressure drag on faces moving into the water: density * area * (linear * vn + quadratic * |v| * vn).
    float linearDragCoefficient = 0.0f;
    float quadraticDragCoefficient = 0.0f;
    // The same law on faces moving out of the water, scaled by this (water sucks the face back).
    float suctionForceCoefficient = 0.0f;
    // Impulse of the water set moving when a face plunges in: slam * density * vn * grown area * sqrt(face area).
    float slamForceCoefficient = 0.0f;
    // Tangential friction: density * area * skin * |v| * vt.
    float skinFrictionCoefficient = 0.0f;
};

// Where the body is and how it moves, in the frame the vertices are given in (world space, or
// the body's own frame, in which the mesh never changes).
struct WaterBodyState {
    glm::vec3 centerOfMass{0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec3 angularVelocity{0.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};  // away from the water, unit length
    float mass = 1.0f;
    // A round body turned about its centre of mass: water pushing on its surface gives it no torque
    // along `roundAxis` (AboutAxis) or none at all (AboutPoint), whatever the facets of its mesh
    // say; only skin friction turns it.
    SimMesh::Round round = SimMesh::Round::No;
    glm::vec3 roundAxis{0.0f, 1.0f, 0.0f};
};

struct WaterForceResult {
    glm::vec3 force{0.0f};   // total, at the centre of mass
    glm::vec3 torque{0.0f};  // about the centre of mass
    glm::vec3 buoyancy{0.0f};
    float submergedVolume = 0.0f;  // exact for flat water
    float submergedArea = 0.0f;
    bool touching = false;  // some vertex at or below the surface
};

// The corners' spread about a triangle's centroid, sum of e e^T (xx, xy, xz, yy, yz, zz): what
// the damping of a spinning face needs, made once for meshes that do not change.
struct TriangleSpread {
    float m[6];
};

// Integrates water pressure and drag over the submerged part of a triangle mesh. Each triangle
// is clipped at the surface and the hydrostatic force goes through the exact centre of
// pressure of the clipped part, so coarse meshes do not tilt. Allocates nothing.
class WaterForceModel {
public:
    // vertices: in the frame of `body`; depths: distance below the surface, per vertex
    // (positive under water); submergedAreas: one per triangle, the previous step's submerged
    // area on entry and this step's on return (slamming compares the two); normals: optional,
    // per triangle, the unit outward normal and (in w) twice the area, as TriangleNormals
    // gives them; spreads: optional, per triangle, as TriangleSpreads gives them. Forces and
    // torques come back in the same frame.
    static WaterForceResult Compute(const WaterForceSettings& settings, const WaterBodyState& body,
                                    std::span<const glm::vec3> vertices, std::span<const float> depths,
                                    std::span<const uint32_t> indices, std::span<float> submergedAreas, float dt,
                                    std::span<const glm::vec4> normals = {},
                                    std::span<const TriangleSpread> spreads = {});
    // Unit normal and twice the area of every triangle, for meshes that do not change.
    static void TriangleNormals(std::span<const glm::vec3> vertices, std::span<const uint32_t> indices,
                                std::vector<glm::vec4>& out);
    static void TriangleSpreads(std::span<const glm::vec3> vertices, std::span<const uint32_t> indices,
                                std::vector<TriangleSpread>& out);
};

}  // namespace Engine
