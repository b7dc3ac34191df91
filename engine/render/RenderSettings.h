#pragma once
#include <glm/glm.hpp>

namespace Engine {

// Scene-wide look: ambient light from the sky above and the ground below, and the sky gradient
// behind everything. Colours are sRGB 0-1.
struct RenderSettings {
    static inline glm::vec3 ambientSkyColor{0.60f, 0.70f, 0.85f};
    static inline glm::vec3 ambientGroundColor{0.42f, 0.38f, 0.34f};
    static inline float ambientIntensity = 0.85f;
    static inline glm::vec3 skyTopColor{0.36f, 0.62f, 0.93f};
    static inline glm::vec3 skyHorizonColor{0.80f, 0.91f, 0.98f};
    static inline glm::vec3 skyBottomColor{0.93f, 0.95f, 0.97f};
    // Rim light strength: a soft bright edge that separates shapes from the background.
    static inline float rimStrength = 0.35f;
    // Shadows are cast inside this distance of the scene's content, with a map this many texels wide.
    static inline float shadowDistance = 60.0f;
    static inline int shadowResolution = 1024;

    static void Reset() {
        ambientSkyColor = {0.60f, 0.70f, 0.85f};
        ambientGroundColor = {0.42f, 0.38f, 0.34f};
        ambientIntensity = 0.85f;
        skyTopColor = {0.36f, 0.62f, 0.93f};
        skyHorizonColor = {0.80f, 0.91f, 0.98f};
        skyBottomColor = {0.93f, 0.95f, 0.97f};
        rimStrength = 0.35f;
        shadowDistance = 60.0f;
        shadowResolution = 1024;
    }
};

}  // namespace Engine
