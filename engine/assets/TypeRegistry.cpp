/*
 * Keeps the process-wide tables that map content names and C++ types to their descriptions, and
 * answers lookups on them. Add stores an entry once and indexes it by name and by type; field
 * kinds have a table of their own, keyed by type. Inherited fields are not copied into a derived
 * entry but found by following its base through Find at each query.
 */
#include "engine/assets/TypeRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <deque>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace Engine {

namespace {
// The deque owns the entries and both maps point into it. Appending to a deque leaves existing
// elements in place, so these pointers and the references Add returns stay valid.
struct Tables {
    std::deque<TypeInfo> types;  // stable addresses
    std::unordered_map<std::string, TypeInfo*> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
    std::unordered_map<std::type_index, std::unique_ptr<FieldType>> fieldTypes;
};
// Built on first use: registrars run during static initialisation in any order.
Tables& tables() {
    static Tables t;
    return t;
}
}  // namespace

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const FieldInfo*> out;
    if (base)
        if (const TypeInfo* b = TypeRegistry::Find(*base)) out = b->AllFields();
    for (const auto& f : fields) out.push_back(&f);
    return out;
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    // Own fields come first, so a derived field hides a base field of the same name here, whereas
    // AllFields lists both.
    for (const auto& f : fields)
        if (f.name == fieldName) return &f;
    if (base)
        if (const TypeInfo* b = TypeRegistry::Find(*base)) return b->FindField(fieldName);
    return nullptr;
}

TypeInfo& TypeRegistry::Add(TypeInfo info) {
    Tables& t = tables();
    // Both checks come before the insertion, so a rejected registration leaves the tables
    // unchanged.
    if (t.byName.count(info.name)) throw ONDREL_LOGIC_ERROR("type '" + info.name + "' is registered twice");
    if (t.byType.count(info.type)) throw ONDREL_LOGIC_ERROR("a C++ type is registered twice, as '" + info.name + "'");
    TypeInfo& stored = t.types.emplace_back(std::move(info));
    // The argument has been moved from by now, so name and type are read from the stored entry.
    t.byName[stored.name] = &stored;
    t.byType.emplace(stored.type, &stored);
    return stored;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& m = tables().byName;
    auto it = m.find(std::string(name));
    return it == m.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
    auto& m = tables().byType;
    auto it = m.find(type);
    return it == m.end() ? nullptr : it->second;
}

void TypeRegistry::AddFieldType(std::type_index type, std::unique_ptr<FieldType> fieldType) {
    auto& m = tables().fieldTypes;
    if (m.count(type)) throw ONDREL_LOGIC_ERROR("field kind '" + fieldType->Name() + "' is registered twice");
    m.emplace(type, std::move(fieldType));
}

const FieldType* TypeRegistry::FindFieldType(std::type_index type) {
    auto& m = tables().fieldTypes;
    auto it = m.find(type);
    return it == m.end() ? nullptr : it->second.get();
}

std::string TypeRegistry::NameOf(std::type_index type) {
    if (const TypeInfo* info = Find(type)) return info->name;
    if (type == std::type_index(typeid(GameObject))) return "GameObject";
    if (type == std::type_index(typeid(Transform))) return "Transform";
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && demangled ? demangled : type.name();
    // With a null buffer, __cxa_demangle allocates the result with malloc and the caller must free
    // it; on failure it is null, which free accepts.
    std::free(demangled);
    // Drops the 8 characters of a leading "Engine::", so "Engine::Light" becomes "Light"; the
    // prefix inside template arguments stays.
    if (out.rfind("Engine::", 0) == 0) out = out.substr(8);
    return out;
}

}  // namespace Engine
