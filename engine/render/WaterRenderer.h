#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace Engine {

// Draws a body of water: a see-through box of `size` (scaled by the transform) centred on the
// object, whose top rolls with small waves and carries a light foam line.
class WaterRenderer final : public Component {
public:
    glm::vec3 size{10.0f, 2.0f, 4.0f};
    glm::vec4 surfaceColor{0.30f, 0.72f, 0.92f, 0.78f};
    glm::vec4 deepColor{0.08f, 0.36f, 0.66f, 0.90f};
    glm::vec3 foamColor{0.92f, 0.98f, 1.0f};
    float waveHeight = 0.06f;  // world units, crest to mean level
    float waveLength = 2.5f;   // world units
    float waveSpeed = 1.2f;    // world units per second
};

}  // namespace Engine
