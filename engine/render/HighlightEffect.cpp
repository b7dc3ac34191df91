/*
 * Swings the tint between its two limits on a sine: the defaults give 0.525 at t = 0 and 0.70 at
 * 0.1 seconds.
 */
#include "engine/render/HighlightEffect.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

namespace Engine {

float HighlightEffect::TintAt(double t) const {
    const float wave = 0.5f + 0.5f * static_cast<float>(std::sin(t * pulsesPerSecond * glm::two_pi<double>()));
    return tintMin + (tintMax - tintMin) * wave;
}

}  // namespace Engine
