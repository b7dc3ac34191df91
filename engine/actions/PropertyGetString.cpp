/*
 * Yields text for a designer field, either stored or read from an object's name at the time of the
 * call. Choosing the object is left to the nested PropertyGetGameObject, so Target and Self follow
 * the arguments of each Get.
 */
#include "engine/actions/PropertyGetString.h"

namespace Engine {

PropertyGetString PropertyGetString::Constant(std::string text) {
    PropertyGetString p;
    p.value = std::move(text);
    return p;
}

PropertyGetString PropertyGetString::NameOf(PropertyGetGameObject object) {
    PropertyGetString p;
    p.kind = Kind::GameObjectName;
    p.gameObject = std::move(object);
    return p;
}

std::string PropertyGetString::Get(const InstructionArgs& args) const {
    if (kind == Kind::Constant) return value;
    Engine::GameObject* go = gameObject.Get(args);
    return go ? go->name() : std::string();
}

std::string PropertyGetString::ToString() const {
    if (kind == Kind::Constant) return "\"" + value + "\"";
    return "name of " + gameObject.ToString();
}

}  // namespace Engine
