/*
 * Switches an object on or off in a single step; when the property yields no object, nothing
 * happens.
 */
#include "engine/actions/InstructionGameObjectSetActive.h"

namespace Engine {

std::string InstructionGameObjectSetActive::Title() const {
    return (active ? "Activate " : "Deactivate ") + gameObject.ToString();
}

Task<> InstructionGameObjectSetActive::Run(const Args& args) {
    if (GameObject* go = gameObject.Get(args)) go->SetActive(active);
    return Task<>::CompletedTask();
}

}  // namespace Engine
