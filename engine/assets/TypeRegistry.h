#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

#include "engine/assets/FieldType.h"
#include "engine/assets/TypeInfo.h"

namespace Engine {

// Every component and value record that content can name, and every field kind beyond the
// built-in ones. Registration happens once per type, from a static registrar in the type's .cpp
// (see TypeBuilder.h); loading, Instantiate and error messages all read it.
class TypeRegistry {
public:
    // Throws std::logic_error when the name or the type is registered twice.
    static TypeInfo& Add(TypeInfo info);
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);

    // Adds a field kind for a C++ type (enums, records, action lists, asset types of other modules).
    static void AddFieldType(std::type_index type, std::unique_ptr<FieldType> fieldType);
    static const FieldType* FindFieldType(std::type_index type);

    // The content name of a registered type, else a readable C++ name.
    static std::string NameOf(std::type_index type);

    // The most derived type of a component, for looking it up above. Taking a reference keeps
    // the dereference of an owning pointer out of typeid's operand.
    template <class C>
    static std::type_index TypeOf(const C& component) {
        return std::type_index(typeid(component));
    }
};

}  // namespace Engine
