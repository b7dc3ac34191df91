#pragma once
#include "engine/water/SimMesh.h"

namespace Engine {

// Low-poly closed meshes of the primitive collider shapes, centred on the origin.
// `direction` is the long axis as colliders give it: 0 = X, 1 = Y, 2 = Z.
class MeshShapes {
public:
    static SimMesh Box(const glm::vec3& size);
    // 2 * slices * rings triangles (64 by default).
    static SimMesh Sphere(float radius, int slices = 8, int rings = 4);
    // `height` is the full length, caps included (clamped to at least 2 * radius).
    static SimMesh Capsule(float radius, float height, int direction = 1, int slices = 8, int ringsPerCap = 2);
    // 4 * slices triangles (64 by default).
    static SimMesh Cylinder(float radius, float height, int direction = 1, int slices = 16);
};

}  // namespace Engine
