/*
 * Welds vertices with identical positions, simplifies the welded copy and returns the input
 * instead when the result no longer encloses a volume.
 */
#include "engine/water/MeshSimplifier.h"

#include <meshoptimizer.h>

namespace Engine {

SimMesh MeshSimplifier::Simplify(const SimMesh& mesh, size_t targetTriangles) {
    // A closed solid needs at least four triangles (a tetrahedron), so a lower target leaves the
    // mesh as it is.
    if (mesh.TriangleCount() <= targetTriangles || targetTriangles < 4) return mesh;
    // Colliders arrive with split corners (boxes, fans); weld them so edges can collapse.
    std::vector<unsigned int> remap(mesh.vertices.size());
    // The table maps each old vertex to its welded one, and both buffers must be rewritten with
    // it: a box with 24 split corners comes down to 8.
    const size_t unique = meshopt_generateVertexRemap(remap.data(), mesh.indices.data(), mesh.indices.size(),
                                                      mesh.vertices.data(), mesh.vertices.size(), sizeof(glm::vec3));
    SimMesh welded;
    welded.indices.resize(mesh.indices.size());
    welded.vertices.resize(unique);
    meshopt_remapIndexBuffer(welded.indices.data(), mesh.indices.data(), mesh.indices.size(), remap.data());
    meshopt_remapVertexBuffer(welded.vertices.data(), mesh.vertices.data(), mesh.vertices.size(), sizeof(glm::vec3),
                              remap.data());

    SimMesh out;
    out.vertices = welded.vertices;
    // meshoptimizer needs room for the full source index count here, not just for the target.
    out.indices.resize(welded.indices.size());
    const size_t count =
        meshopt_simplify(out.indices.data(), welded.indices.data(), welded.indices.size(), &welded.vertices[0].x,
                         welded.vertices.size(), sizeof(glm::vec3), targetTriangles * 3, 1.0f, 0, nullptr);
    out.indices.resize(count);
    out.RemoveUnusedVertices();
    if (out.TriangleCount() < 4 || out.Volume() <= 0.0f) return mesh;
    return out;
}

}  // namespace Engine
