#include "engine/water/SimMeshBuilder.h"

#include "engine/water/ConvexHull.h"
#include "engine/water/MeshShapes.h"
#include "engine/water/MeshSimplifier.h"

namespace Engine {

SimMesh SimMeshBuilder::Build(const std::vector<SimMeshSource>& sources, const SimMeshOptions& options) {
    SimMesh all;
    for (const auto& src : sources) {
        switch (src.kind) {
            case SimMeshSource::Kind::Box:
                all.Append(MeshShapes::Box(src.size), src.pose);
                break;
            case SimMeshSource::Kind::Sphere:
                all.Append(MeshShapes::Sphere(src.radius), src.pose);
                break;
            case SimMeshSource::Kind::Capsule:
                all.Append(MeshShapes::Capsule(src.radius, src.height, src.direction), src.pose);
                break;
            case SimMeshSource::Kind::ConvexPoints:
                all.Append(ConvexHull::Compute(src.points), src.pose);
                break;
        }
    }
    if (all.Empty()) return all;
    // Several shapes overlap and a hull of them is closed; kept apart they would count the
    // overlap twice, which is why a body with more than one collider should be convexified.
    if (options.convexify) {
        SimMesh hull = ConvexHull::Compute(all);
        if (!hull.Empty()) all = std::move(hull);
    }
    if (options.simplify) all = MeshSimplifier::Simplify(all, options.targetTriangleCount);
    return all;
}

}  // namespace Engine
