#pragma once

namespace Engine {

// Registers VehicleBase and WheelController with the content type registry, under their class
// names and with their designer fields. Safe to call more than once; VehicleBase.cpp calls it
// during static initialisation.
struct VehicleContentTypes {
    static void Register();
};

}  // namespace Engine
