#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <variant>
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

// The argument a method registered for content calls takes (none, or one plain value).
using CallArgument = std::variant<std::monostate, bool, int, float, std::string>;
enum class CallArgumentKind { None, Bool, Int, Float, Text };

// A public method that content may call by name (a button's click calling "Game.OnClickStart").
struct MethodInfo {
    std::string name;
    CallArgumentKind argument = CallArgumentKind::None;
    std::function<void(Component*, const CallArgument&)> invoke;
};

// A registered component or value record: the name content uses, how to make one, its fields.
struct TypeInfo {
    std::string name;
    std::type_index type = std::type_index(typeid(void));
    bool isComponent = false;
    std::function<std::unique_ptr<Component>()> create;  // components only
    std::vector<FieldInfo> fields;                       // own fields, in registration order
    std::optional<std::type_index> base;                 // a registered base whose fields are inherited
    std::vector<MethodInfo> methods;                     // components only, own methods

    // Own fields and inherited ones, base first.
    std::vector<const FieldInfo*> AllFields() const;
    const FieldInfo* FindField(std::string_view fieldName) const;
};

}  // namespace Engine
