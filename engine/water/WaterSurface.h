#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace Engine {

class BoxCollider;

// A body of water: a box of `size` (scaled by the transform, not rotated) centred on the object,
// whose top face is the surface. On Awake it puts its object on the "Wave" layer when the
// project names one and gives it a trigger box of the same size, so overlap queries on "Wave"
// find it. Waves are off until `waveAmplitude` is set.
class WaterSurface : public Component {
public:
    glm::vec3 size{100.0f, 10.0f, 100.0f};
    float waveAmplitude = 0.0f;           // metres; 0 = flat
    float waveLength = 4.0f;              // metres
    float waveSpeed = 1.0f;               // metres per second, along waveDirection
    glm::vec2 waveDirection{1.0f, 0.0f};  // on the X-Z plane

    // Height of the surface above (x, z) at the current time, whether or not (x, z) is over
    // the water.
    float HeightAt(float x, float z) const;
    // The surface near (x, z) as a plane: its height there and its slope (dh/dx, dh/dz).
    // Bodies far smaller than a wave length see the waves as this tilted plane.
    float PlaneAt(float x, float z, glm::vec2& slope) const;
    // The flat surface height (the top of the box), waves left out.
    float BaseHeight() const;
    // Whether (x, z) lies over the water box.
    bool Covers(float x, float z) const;

    BoxCollider* trigger() const { return _trigger; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    BoxCollider* _trigger = nullptr;
};

}  // namespace Engine
