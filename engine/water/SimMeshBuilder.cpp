/*
 * Turns collider shapes into one mesh for water forces. Each source is tessellated and appended
 * through its pose, then the whole is hulled and simplified if the options ask for it, and finally
 * a single round source gets its centre and axis recorded. That marking must come last, since the
 * hull and a simplified mesh are new objects with default round fields.
 */
#include "engine/water/SimMeshBuilder.h"

#include <algorithm>
#include <cmath>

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
        // When the points span no volume the hull is empty, and the joined mesh is kept.
        if (!hull.Empty()) all = std::move(hull);
    }
    if (options.simplify) all = MeshSimplifier::Simplify(all, options.targetTriangleCount);

    // With several sources the mesh stays marked as not round, even if each one is round by
    // itself.
    if (sources.size() == 1) {
        const SimMeshSource& src = sources.front();
        int axis = -1;
        glm::vec3 centre(0.0f);
        switch (src.kind) {
            case SimMeshSource::Kind::Sphere:
                all.round = SimMesh::Round::AboutPoint;
                break;
            case SimMeshSource::Kind::Capsule:
                axis = src.direction;
                break;
            case SimMeshSource::Kind::ConvexPoints:
                axis = LatheAxis(src.points, centre);
                break;
            case SimMeshSource::Kind::Box:
                break;
        }
        // The centre is mapped as a point and takes the pose's translation. The axis goes through
        // the 3x3 part only, so it is turned but not moved, and normalising removes any scale.
        all.roundCentre = glm::vec3(src.pose * glm::vec4(centre, 1.0f));
        if (axis >= 0) {
            glm::vec3 e(0.0f);
            e[axis] = 1.0f;
            all.round = SimMesh::Round::AboutAxis;
            all.roundAxis = glm::normalize(glm::mat3(src.pose) * e);
        }
    }
    return all;
}

// Looks for a coordinate axis about which the points are round, trying X, Y, then Z through the
// middle of their bounds; the first match wins. For each axis the points are sorted by height and
// cut into slices, and every slice must form a ring. Returns -1 when none fits, and writes the
// centre only on success.
int SimMeshBuilder::LatheAxis(const std::vector<glm::vec3>& points, glm::vec3& centre) {
    if (points.size() < 8) return -1;
    glm::vec3 lo = points[0], hi = points[0];
    for (const glm::vec3& p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const float size = glm::length(hi - lo);
    if (!(size > 0.0f)) return -1;
    const glm::vec3 mid = (lo + hi) * 0.5f;
    std::vector<std::pair<float, float>> rings;  // (along the axis, distance from it)
    for (int axis = 0; axis < 3; ++axis) {
        rings.clear();
        for (const glm::vec3& p : points) {
            glm::vec3 d = p - mid;
            const float along = d[axis];
            d[axis] = 0.0f;
            rings.emplace_back(along, glm::length(d));
        }
        std::sort(rings.begin(), rings.end());
        // Points at one height along the axis form a ring of one radius.
        bool lathe = true;
        for (size_t start = 0; start < rings.size() && lathe;) {
            // Heights are compared with the slice's first point, not the previous one, so small
            // steps cannot chain into a thick slice. At size 2 a slice spans at most 0.0002.
            size_t end = start + 1;
            while (end < rings.size() && rings[end].first - rings[start].first <= 1e-4f * size) ++end;
            // Points on the axis (the centre of a flat end) may share the height of a ring.
            float rMin = size, rMax = 0.0f;
            size_t count = 0;
            for (size_t i = start; i < end; ++i) {
                if (rings[i].second <= 1e-4f * size) continue;
                rMin = std::min(rMin, rings[i].second);
                rMax = std::max(rMax, rings[i].second);
                ++count;
            }
            // Equal radii alone are not enough: a box's four corners at one end are equally far
            // from the axis, so a ring needs eight points. At radius 0.5 the radii may differ by
            // 0.0005. A slice with only axis points, such as a cone's tip, passes.
            lathe = count == 0 || (count >= 8 && rMax - rMin <= 1e-3f * rMax);
            start = end;
        }
        if (lathe) {
            centre = mid;
            return axis;
        }
    }
    return -1;
}

}  // namespace Engine
