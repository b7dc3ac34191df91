/*
 * Chooses between the custom mesh and the built-in shape, and derives a world-space box from the
 * chosen mesh's stored bounds, which must be up to date.
 */
#include "engine/render/MeshRenderer.h"

#include <limits>

#include "engine/core/Transform.h"
#include "engine/render/RenderContentTypes.h"

namespace Engine {

namespace {
// Content can name the renderer's components wherever they are linked in.
const bool g_typesRegistered = (RenderContentTypes::Register(), true);
}  // namespace

std::shared_ptr<const MeshData> MeshRenderer::meshData() const {
    return customMesh ? customMesh : PrimitiveMesh::Get(mesh);
}

std::pair<glm::vec3, glm::vec3> MeshRenderer::WorldBounds() const {
    const auto data = meshData();
    const glm::mat4 m = transform()->localToWorldMatrix();
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    // The bits of i pick min or max per axis, so 0..7 visits every corner: 5 means max x, min y,
    // max z. All eight are needed because a rotation can push any of them outermost. The result
    // encloses the turned box, so it can be larger than the mesh.
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner((i & 1) ? data->boundsMax.x : data->boundsMin.x,
                               (i & 2) ? data->boundsMax.y : data->boundsMin.y,
                               (i & 4) ? data->boundsMax.z : data->boundsMin.z);
        const glm::vec3 w = glm::vec3(m * glm::vec4(corner, 1.0f));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    return {lo, hi};
}

}  // namespace Engine
