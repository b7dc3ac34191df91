/*
 * Ties component classes to string names and lists the members content may set by name. Each entry
 * pairs a string key with a member pointer, so a member can be renamed in C++ without changing the
 * key.
 */
#include "engine/water/WaterContentTypes.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/water/MassFromVolume.h"
#include "engine/water/WaterObject.h"
#include "engine/water/WaterSurface.h"

namespace Engine {

void WaterContentTypes::Register() {
    // Constant-initialised, so it already holds false when another file's static initialiser calls
    // in. It is set before the registrations, so even a nested call returns at once.
    static bool done = false;
    if (done) return;
    done = true;
    ComponentType<WaterSurface>("WaterSurface")
        .Field("size", &WaterSurface::size)
        .Field("waveAmplitude", &WaterSurface::waveAmplitude)
        .Field("waveLength", &WaterSurface::waveLength)
        .Field("waveSpeed", &WaterSurface::waveSpeed)
        .Field("waveDirection", &WaterSurface::waveDirection);
    // targetTriangleCount is taken as it comes; GenerateSimMesh raises values below 4 when it
    // builds.
    ComponentType<WaterObject>("WaterObject")
        .Field("fluidDensity", &WaterObject::fluidDensity)
        .Field("finalTorqueCoefficient", &WaterObject::finalTorqueCoefficient)
        .Field("linearDragCoefficient", &WaterObject::linearDragCoefficient)
        .Field("quadraticDragCoefficient", &WaterObject::quadraticDragCoefficient)
        .Field("suctionForceCoefficient", &WaterObject::suctionForceCoefficient)
        .Field("slamForceCoefficient", &WaterObject::slamForceCoefficient)
        .Field("skinFrictionCoefficient", &WaterObject::skinFrictionCoefficient)
        .Field("convexifyMesh", &WaterObject::convexifyMesh)
        .Field("simplifyMesh", &WaterObject::simplifyMesh)
        .Field("targetTriangleCount", &WaterObject::targetTriangleCount);
    ComponentType<MassFromVolume>("MassFromVolume");
}

}  // namespace Engine
