/*
 * Merges one surface value from each side of a contact into a single number. For 0.2 with Average
 * and 0.6 with Maximum, the larger mode is 3 and the result is 0.6.
 */
#include "engine/physics/PhysicMaterial.h"

#include <algorithm>

namespace Engine {

float PhysicMaterial::Combine(float value1, float value2, int mode1, int mode2) {
    switch (std::max(mode1, mode2)) {
        case 1:
            return value1 * value2;
        case 2:
            return std::min(value1, value2);
        case 3:
            return std::max(value1, value2);
        default:
            return (value1 + value2) * 0.5f;
    }
}

float PhysicMaterial::Combine(float value1, float value2, PhysicMaterialCombine mode1, PhysicMaterialCombine mode2) {
    return Combine(value1, value2, static_cast<int>(mode1), static_cast<int>(mode2));
}

}  // namespace Engine
