#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/ObjectRef.h"

namespace Engine {

// What a running action list hands each of its instructions: the object that carries the list
// and the target it was run with (either may be none).
struct InstructionArgs {
    ObjectRef<GameObject> self;
    ObjectRef<GameObject> target;
};

}  // namespace Engine
