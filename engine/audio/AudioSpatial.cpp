/*
 * Turns source and listener positions into a volume factor and a pan, both scaled by the blend.
 */
#include "engine/audio/AudioSpatial.h"

#include <algorithm>

namespace Engine {

AudioSpatial::Placement AudioSpatial::Place(float blend, const glm::vec3& source, const glm::vec3& listener,
                                            const glm::vec3& listenerRight, float minDistance, float maxDistance) {
    blend = std::clamp(blend, 0.0f, 1.0f);
    if (blend <= 0.0f) return {};
    const glm::vec3 offset = source - listener;
    const float distance = glm::length(offset);
    const float nearEdge = std::max(minDistance, 1e-3f);

    float placed = 1.0f;
    // Inverse-distance falloff with a hard cut past the far edge: with edges 2 and 20, distance 8
    // gives 0.25 and 21 gives 0.
    if (distance > std::max(maxDistance, nearEdge))
        placed = 0.0f;
    else if (distance > nearEdge)
        placed = nearEdge / distance;

    float side = 0.0f;
    const float rightLength = glm::length(listenerRight);
    // A source at the listener or a zero right vector gives no direction, so the pan stays
    // centred.
    if (distance > 1e-4f && rightLength > 1e-6f)
        side = std::clamp(glm::dot(offset / distance, listenerRight / rightLength), -1.0f, 1.0f);

    return {1.0f + (placed - 1.0f) * blend, side * blend};
}

}  // namespace Engine
