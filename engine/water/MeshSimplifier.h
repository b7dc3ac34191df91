#pragma once
#include "engine/water/SimMesh.h"

namespace Engine {

// Reduces a mesh towards a triangle count with meshoptimizer's edge-collapse simplifier.
class MeshSimplifier {
public:
    // Returns the mesh unchanged when it already has no more than `targetTriangles`. The
    // result keeps the mesh closed; it may stop above the target when collapsing further would
    // tear it.
    static SimMesh Simplify(const SimMesh& mesh, size_t targetTriangles);
};

}  // namespace Engine
