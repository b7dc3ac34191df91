#pragma once
#include <string>

namespace Engine {

// How two materials' values meet at a contact. When the two sides ask for different modes the
// numerically larger one wins.
enum class PhysicMaterialCombine : int { Average = 0, Multiply = 1, Minimum = 2, Maximum = 3 };

// Surface properties of a collider.
class PhysicMaterial {
public:
    std::string name;
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    // The contact rule: mode = the larger of the two; Average for anything outside 1..3.
    static float Combine(float value1, float value2, PhysicMaterialCombine mode1, PhysicMaterialCombine mode2);
    static float Combine(float value1, float value2, int mode1, int mode2);
};

}  // namespace Engine
