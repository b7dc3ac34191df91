/*
 * Multiplies a density by the volume of the object's water mesh and gives the result to the rigid
 * body.
 */
#include "engine/water/MassFromVolume.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/water/WaterObject.h"

namespace Engine {

float MassFromVolume::Volume() {
    WaterObject* water = GetComponent<WaterObject>();
    if (!water) water = gameObject()->AddComponent<WaterObject>();
    return water->simMesh().Volume();
}

bool MassFromVolume::SetMassFromDensity(float density) {
    Rigidbody* body = GetComponent<Rigidbody>();
    if (!body) return false;
    const float mass = density * Volume();
    // The negated test also refuses NaN, which a plain "mass <= 0" would let through.
    if (!(mass > 0.0f)) return false;
    body->SetMass(mass);
    return true;
}

}  // namespace Engine
