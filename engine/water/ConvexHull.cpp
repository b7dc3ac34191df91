/*
 * Runs Bullet's hull computer on the points, copies the hull's corners out and cuts each polygonal
 * face into outward-wound triangles. Input without volume gives an empty mesh, so callers test
 * Empty() on the result.
 */
#include "engine/water/ConvexHull.h"

#include <LinearMath/btConvexHullComputer.h>

namespace Engine {

SimMesh ConvexHull::Compute(const std::vector<glm::vec3>& points) {
    SimMesh out;
    if (points.size() < 4) return out;
    btConvexHullComputer hull;
    // The floats are read in place, one vec3 apart; the two zeros turn off Bullet's shrinking, so
    // the hull keeps its full extent.
    hull.compute(&points[0].x, static_cast<int>(sizeof(glm::vec3)), static_cast<int>(points.size()), 0.0f, 0.0f);
    if (hull.faces.size() < 4) return out;

    glm::vec3 centre(0.0f);
    for (int i = 0; i < hull.vertices.size(); ++i) {
        const btVector3& v = hull.vertices[i];
        out.vertices.emplace_back(v.x(), v.y(), v.z());
        centre += out.vertices.back();
    }
    // The mean of the corners lies inside a convex body, which makes it a reference for telling
    // each face's outer side.
    centre /= static_cast<float>(out.vertices.size());

    // Faces are planar polygons given as a ring of edges; fan them from their first corner and
    // wind each triangle away from the interior point.
    std::vector<uint32_t> ring;
    for (int f = 0; f < hull.faces.size(); ++f) {
        ring.clear();
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        const btConvexHullComputer::Edge* e = first;
        do {
            ring.push_back(static_cast<uint32_t>(e->getSourceVertex()));
            e = e->getNextEdgeOfFace();
        } while (e != first && ring.size() <= static_cast<size_t>(hull.edges.size()));
        // A ring of n corners gives n - 2 triangles: four corners become (0, 1, 2) and (0, 2, 3).
        for (size_t k = 1; k + 1 < ring.size(); ++k) {
            uint32_t a = ring[0], b = ring[k], c = ring[k + 1];
            const glm::vec3 n = glm::cross(out.vertices[b] - out.vertices[a], out.vertices[c] - out.vertices[a]);
            if (glm::dot(n, out.vertices[a] - centre) < 0.0f) std::swap(b, c);
            out.indices.insert(out.indices.end(), {a, b, c});
        }
    }
    if (out.Volume() <= 0.0f) return SimMesh{};
    return out;
}

}  // namespace Engine
