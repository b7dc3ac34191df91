#pragma once

namespace Engine {

// Registers WaterSurface, WaterObject and MassFromVolume with the content type registry, under
// their class names and with their designer fields. Safe to call more than once; WaterObject.cpp
// calls it during static initialisation.
struct WaterContentTypes {
    static void Register();
};

}  // namespace Engine
