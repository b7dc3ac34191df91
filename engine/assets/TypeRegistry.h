#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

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
};

}  // namespace Engine
