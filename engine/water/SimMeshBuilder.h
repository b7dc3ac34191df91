#pragma once
#include <vector>

#include "engine/water/SimMesh.h"

namespace Engine {

// One collider's shape in the body's local space (scale already applied to the sizes).
struct SimMeshSource {
    enum class Kind { Box, Sphere, Capsule, ConvexPoints };
    Kind kind = Kind::Box;
    glm::mat4 pose{1.0f};           // shape space to body space (rotation and translation)
    glm::vec3 size{1.0f};           // box
    float radius = 0.5f;            // sphere, capsule
    float height = 2.0f;            // capsule, caps included
    int direction = 1;              // capsule axis: 0 = X, 1 = Y, 2 = Z
    std::vector<glm::vec3> points;  // convex mesh
};

struct SimMeshOptions {
    bool convexify = true;
    bool simplify = true;
    size_t targetTriangleCount = 64;
};

// Builds a body's simulation mesh from its collider shapes: primitives as low-poly meshes,
// then optionally one convex hull around them all and a reduction to the target count. A body
// of one sphere, one capsule or one convex lathe (rings of points of equal radius about one of
// its axes, as a turned cylinder has) is marked round.
class SimMeshBuilder {
public:
    static SimMesh Build(const std::vector<SimMeshSource>& sources, const SimMeshOptions& options);
    // The axis (0 = X, 1 = Y, 2 = Z) about which the points form rings of at least eight points
    // of one radius each, and the centre of that axis; -1 when there is none.
    static int LatheAxis(const std::vector<glm::vec3>& points, glm::vec3& centre);
};

}  // namespace Engine
