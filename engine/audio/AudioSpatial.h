#pragma once
#include <glm/glm.hpp>

namespace Engine {

// Where a placed sound sits for the listener: how much of it arrives and from which side.
class AudioSpatial {
public:
    struct Placement {
        float attenuation = 1.0f;
        float pan = 0.0f;  // -1 left, +1 right
    };

    // `blend` 0 gives the unplaced sound (full volume, centred); 1 the fully placed one; values
    // between mix the two.
    static Placement Place(float blend, const glm::vec3& source, const glm::vec3& listener,
                           const glm::vec3& listenerRight, float minDistance, float maxDistance);
};

}  // namespace Engine
