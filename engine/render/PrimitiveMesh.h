#pragma once
#include <memory>

#include "engine/render/MeshData.h"

namespace Engine {

// Built-in shapes, in object space:
//   Box       1 x 1 x 1, centred
//   Sphere    diameter 1, centred
//   Cylinder  diameter 1, height 2 along Y, centred
//   Capsule   diameter 1, height 2 along Y (caps included), centred
//   Plane     10 x 10 in X-Z facing +Y
//   Quad      1 x 1 in X-Y facing -Z (towards a camera looking along +Z)
//   Wedge     a ramp on a 1 x 1 x 1 box: the floor spans the box, the slope rises from the
//             bottom at -X to the top at +X, the upright face is at +X
enum class PrimitiveType { Box, Sphere, Cylinder, Capsule, Plane, Quad, Wedge };

class PrimitiveMesh {
public:
    static MeshData Build(PrimitiveType type);
    // One shared copy of each shape.
    static std::shared_ptr<const MeshData> Get(PrimitiveType type);
};

}  // namespace Engine
