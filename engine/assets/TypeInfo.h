#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace Engine {

class Component;
class FieldType;

// One registered designer field: its name in content, its kind and where it lives.
struct FieldInfo {
    std::string name;
    // Resolved on use, so a field may be of a kind another module registers later.
    const FieldType* (*type)() = nullptr;
    // The field inside an object: a Component* for components, the record itself for records.
    std::function<void*(void*)> access;
};

// A registered component or value record: the name content uses, how to make one, its fields.
struct TypeInfo {
    std::string name;
    std::type_index type = std::type_index(typeid(void));
    bool isComponent = false;
    std::function<std::unique_ptr<Component>()> create;  // components only
    std::vector<FieldInfo> fields;                       // own fields, in registration order
    std::optional<std::type_index> base;                 // a registered base whose fields are inherited

    // Own fields and inherited ones, base first.
    std::vector<const FieldInfo*> AllFields() const;
    const FieldInfo* FindField(std::string_view fieldName) const;
};

}  // namespace Engine
