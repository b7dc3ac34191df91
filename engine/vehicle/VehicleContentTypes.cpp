/*
 * Describes the two component types to the content registry by name and member pointer, once per
 * process.
 */
#include "engine/vehicle/VehicleContentTypes.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/vehicle/VehicleBase.h"
#include "engine/vehicle/WheelController.h"

namespace Engine {

void VehicleContentTypes::Register() {
    // Constant-initialised, so it already reads false when another file's static initialiser makes
    // the first call.
    static bool done = false;
    if (done) return;
    done = true;
    ComponentType<WheelController>("WheelController")
        .Field("radius", &WheelController::radius)
        .Field("wheelMass", &WheelController::wheelMass)
        .Field("friction", &WheelController::friction);
    ComponentType<VehicleBase>("VehicleBase")
        .Field("wheels", &VehicleBase::wheels)
        .Field("topSpeed", &VehicleBase::topSpeed);
}

}  // namespace Engine
