/*
 * Resolves a hit's transform through its collider.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/physics/Collider.h"

namespace Engine {

// A default-constructed hit has no collider, so gives null.
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

}  // namespace Engine
