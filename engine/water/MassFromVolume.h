#pragma once
#include "engine/core/Component.h"

namespace Engine {

// Sets the Rigidbody's mass from a density and the volume of the object's water simulation
// mesh (the WaterObject on the same object, which is added when missing).
class MassFromVolume : public Component {
public:
    // mass := density * volume, when that is positive; returns whether the mass was set.
    bool SetMassFromDensity(float density);
    // The simulation mesh's volume (0 without a usable mesh).
    float Volume();
};

}  // namespace Engine
