#pragma once
#include <glm/glm.hpp>

namespace Engine {

// Surface look of a mesh. Colours are straight sRGB 0-1; alpha below 1 draws the surface
// see-through, after the opaque ones.
struct Material {
    glm::vec4 color{0.85f, 0.85f, 0.85f, 1.0f};
    glm::vec3 emissive{0.0f};
    float smoothness = 0.35f;  // 0 matte .. 1 glossy highlight
    bool transparent() const { return color.a < 0.999f; }
};

}  // namespace Engine
