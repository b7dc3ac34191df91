#pragma once
#include <glm/glm.hpp>

#include "engine/core/EngineContext.h"

namespace Engine {

// Scene-wide look: ambient light from the sky above and the ground below, and the sky gradient
// behind everything, as the installed context holds it. Colours are sRGB 0-1.
struct RenderSettings {
    static RenderState& Current() { return EngineContext::Current().render; }
    static void Reset() { Current() = RenderState{}; }
};

}  // namespace Engine
