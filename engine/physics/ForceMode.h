#pragma once

namespace Engine {

// How AddForce and AddTorque read their vector.
enum class ForceMode : int {
    Force = 0,           // newtons, over the step; divided by mass
    Acceleration = 5,    // m/s^2, over the step; mass and inertia ignored
    Impulse = 1,         // N*s, at once; divided by mass
    VelocityChange = 2,  // m/s, at once; mass and inertia ignored
};

}  // namespace Engine
