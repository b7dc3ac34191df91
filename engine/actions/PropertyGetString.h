#pragma once
#include <string>

#include "engine/actions/InstructionArgs.h"
#include "engine/actions/PropertyGetGameObject.h"

namespace Engine {

// A designer field that yields text: a constant, or the name of an object property.
class PropertyGetString {
public:
    enum class Kind { Constant, GameObjectName };

    Kind kind = Kind::Constant;
    std::string value;                 // used by Kind::Constant
    PropertyGetGameObject gameObject;  // used by Kind::GameObjectName

    static PropertyGetString Constant(std::string text);
    static PropertyGetString NameOf(PropertyGetGameObject object);

    // The text for these arguments; the name of no object is empty.
    std::string Get(const InstructionArgs& args) const;
    // The constant in double quotes, or "name of <object>".
    std::string ToString() const;
};

}  // namespace Engine
