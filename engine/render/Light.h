#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace Engine {

// A directional light shining along its object's forward axis (sunlight). The first enabled
// light casts the scene's shadows when `shadows` is on.
class Light final : public Component {
public:
    glm::vec3 color{1.0f, 0.96f, 0.88f};
    float intensity = 1.0f;
    bool shadows = true;
    float shadowStrength = 0.65f;  // 0 no darkening .. 1 no direct light in shadow
    float shadowBias = 0.002f;

    glm::vec3 direction() const;
    // The first enabled light of the active scene, or none.
    static Light* main();
};

}  // namespace Engine
