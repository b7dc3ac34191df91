#pragma once
#include <vector>

#include "engine/water/SimMesh.h"

namespace Engine {

// The convex hull of a point set as a closed triangle mesh (Bullet's btConvexHullComputer).
class ConvexHull {
public:
    // Empty when the points span no volume (fewer than four, or all in one plane).
    static SimMesh Compute(const std::vector<glm::vec3>& points);
    static SimMesh Compute(const SimMesh& mesh) { return Compute(mesh.vertices); }
};

}  // namespace Engine
