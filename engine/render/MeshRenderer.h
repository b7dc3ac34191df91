#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/MeshData.h"
#include "engine/render/PrimitiveMesh.h"

namespace Engine {

// Draws a mesh with a material at its object's transform. The mesh is a built-in shape unless
// customMesh is set.
class MeshRenderer final : public Component {
public:
    PrimitiveType mesh = PrimitiveType::Box;
    std::shared_ptr<const MeshData> customMesh;
    Material material;
    bool castShadows = true;
    bool receiveShadows = true;
    // Drawn after the rest of the scene, over whatever stands in front of it (a piece the
    // finger holds inside a bank stays visible, its highlight too).
    bool drawOnTop = false;

    std::shared_ptr<const MeshData> meshData() const;
    // World-space box around the mesh: min, max.
    std::pair<glm::vec3, glm::vec3> WorldBounds() const;
};

}  // namespace Engine
