/*
 * Reparents an object and finishes at once. When the object property yields nothing the hierarchy
 * is left alone; when only the parent does, SetParent gets null.
 */
#include "engine/actions/InstructionTransformSetParent.h"

#include "engine/core/Transform.h"

namespace Engine {

std::string InstructionTransformSetParent::Title() const {
    return "Move " + gameObject.ToString() + " under " + parent.ToString();
}

Task<> InstructionTransformSetParent::Run(const Args& args) {
    if (GameObject* go = gameObject.Get(args)) {
        GameObject* under = parent.Get(args);
        go->transform()->SetParent(under ? under->transform() : nullptr, worldPositionStays);
    }
    return Task<>::CompletedTask();
}

}  // namespace Engine
