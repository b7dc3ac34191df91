/*
 * Turns chained declarations into registry entries through which generic code reaches typed C++
 * members by void pointer. Constructing a builder adds its type to the TypeRegistry at once, and
 * the chained calls extend that stored entry, so no closing step is needed. Lambdas capture the
 * member pointers and so keep the static type after it is erased from the signatures. Records and
 * enumerations also register a FieldType, which lets them serve as the type of a field themselves.
 */
#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/assets/FieldIO.h"
#include "engine/assets/FieldTypes.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/json/JsonText.h"

// Registration, once per type, from a static registrar in the type's .cpp:
//
//   const Engine::ComponentType<Car> Car::Registration = Engine::ComponentType<Car>("Car")
//       .Field("maxMotorTorque", &Car::maxMotorTorque)
//       .Field("wheels", &Car::wheels);
//
// A static member of the class (as above) may register private fields. The default of a field
// is its member initialiser: content sets only what it names.

namespace Engine {

template <typename T>
class ComponentType {
    static_assert(std::is_base_of_v<Component, T>, "ComponentType is for components; use RecordType for value records");

public:
    explicit ComponentType(std::string name) {
        TypeInfo info;
        info.name = std::move(name);
        info.type = std::type_index(typeid(T));
        info.isComponent = true;
        // An abstract type, or one without a default constructor, keeps an empty create and can
        // still be registered as a base. The test must be if constexpr, because make_unique<T>
        // would not compile for such a type.
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        // Points at the registry's own entry, whose address stays fixed. A copied builder, such as
        // the static member initialised from a chain, therefore refers to the same entry.
        _info = &TypeRegistry::Add(std::move(info));
    }
    // Inherits the fields a registered base class registered.
    template <typename B>
    ComponentType& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>);
        // Only the type index is kept, and the base is looked up when fields are asked for, so
        // base and derived types may register in either order. A second call replaces the first
        // base.
        _info->base = std::type_index(typeid(B));
        return *this;
    }
    template <typename C, typename M>
    ComponentType& Field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        // Get is stored as a function pointer and not called here, so the field's kind need not be
        // registered yet.
        _info->fields.push_back({std::move(name), &FieldTraits<M>::Get, [member](void* object) -> void* {
                                     // The void pointer must have been made from a Component*.
                                     // Casting back through Component* first lets the compiler
                                     // adjust the address where T has several bases; a direct cast
                                     // to T* would skip that. The last step to C* covers members
                                     // declared in a base of T.
                                     C* self = static_cast<T*>(static_cast<Component*>(object));
                                     return &(self->*member);
                                 }});
        return *this;
    }
    // A method content may call (button clicks and the like): no argument, or one bool, int,
    // float or text.
    template <typename C>
    ComponentType& Method(std::string name, void (C::*method)()) {
        return AddMethod(std::move(name), CallArgumentKind::None,
                         [method](Component* c, const CallArgument&) { (Self(c)->*method)(); });
    }
    template <typename C>
    ComponentType& Method(std::string name, void (C::*method)(bool)) {
        // std::get does no conversion: it throws std::bad_variant_access unless the argument holds
        // exactly a bool. The caller has to build the argument to match the registered kind, and
        // the same holds for the overloads below.
        return AddMethod(std::move(name), CallArgumentKind::Bool,
                         [method](Component* c, const CallArgument& a) { (Self(c)->*method)(std::get<bool>(a)); });
    }
    template <typename C>
    ComponentType& Method(std::string name, void (C::*method)(int)) {
        return AddMethod(std::move(name), CallArgumentKind::Int,
                         [method](Component* c, const CallArgument& a) { (Self(c)->*method)(std::get<int>(a)); });
    }
    template <typename C>
    ComponentType& Method(std::string name, void (C::*method)(float)) {
        return AddMethod(std::move(name), CallArgumentKind::Float,
                         [method](Component* c, const CallArgument& a) { (Self(c)->*method)(std::get<float>(a)); });
    }
    template <typename C>
    ComponentType& Method(std::string name, void (C::*method)(const std::string&)) {
        // The method receives a reference into the caller's argument, so it must copy the text if
        // it wants to keep it after the call.
        return AddMethod(std::move(name), CallArgumentKind::Text, [method](Component* c, const CallArgument& a) {
            (Self(c)->*method)(std::get<std::string>(a));
        });
    }
    const TypeInfo& info() const { return *_info; }

private:
    // An unchecked downcast: the component passed to invoke must really be a T.
    static T* Self(Component* c) { return static_cast<T*>(c); }
    ComponentType& AddMethod(std::string name, CallArgumentKind kind,
                             std::function<void(Component*, const CallArgument&)> invoke) {
        _info->methods.push_back({std::move(name), kind, std::move(invoke)});
        return *this;
    }
    TypeInfo* _info;
};

// Value records (plain structs used as fields, e.g. an anchor with a transform and a float).
template <typename R>
class RecordFieldType final : public FieldType {
public:
    explicit RecordFieldType(const TypeInfo* info) : _info(info) {}
    std::string Name() const override { return _info->name; }
    void Read(const nlohmann::json& value, void* field, ReadContext& ctx) const override {
        // The field pointer is the address of the record itself, which is what the accessors made
        // by RecordType::Field expect.
        FieldIO::ReadFields(*_info, value, field, ctx);
    }
    void Copy(const void* from, void* to, const CloneMap& map) const override {
        // Unregistered members are copied as they are; registered ones get their references remapped.
        *static_cast<R*>(to) = *static_cast<const R*>(from);
        // Must follow the assignment, which would otherwise overwrite the remapped references with
        // the ones from the source.
        FieldIO::CopyFields(*_info, from, to, map);
    }
    nlohmann::ordered_json Write(const void* field, WriteContext& ctx) const override {
        return FieldIO::WriteFields(*_info, field, ctx);
    }

private:
    const TypeInfo* _info;
};

template <typename R>
class RecordType {
public:
    explicit RecordType(std::string name) {
        TypeInfo info;
        info.name = std::move(name);
        info.type = std::type_index(typeid(R));
        _info = &TypeRegistry::Add(std::move(info));
        // Runs after Add, so a duplicate name or type throws before a field kind exists. The field
        // type holds a pointer to the stored entry and so sees the fields that later Field calls
        // append.
        TypeRegistry::AddFieldType(std::type_index(typeid(R)), std::make_unique<RecordFieldType<R>>(_info));
    }
    template <typename M>
    RecordType& Field(std::string name, M R::*member) {
        // Here the void pointer is the record, so it is cast straight to R* with no Component
        // step.
        _info->fields.push_back({std::move(name), &FieldTraits<M>::Get,
                                 [member](void* object) -> void* { return &(static_cast<R*>(object)->*member); }});
        return *this;
    }

private:
    TypeInfo* _info;
};

// Enumerations, written in content by their names.
template <typename E>
class EnumFieldType final : public ValueFieldType<E> {
public:
    EnumFieldType(std::string name, std::vector<std::pair<std::string, E>> values)
        : _name(std::move(name)), _values(std::move(values)) {}
    std::string Name() const override { return _name; }
    void Read(const nlohmann::json& value, void* field, ReadContext& ctx) const override {
        // The match is exact and case-sensitive. A value that is not a string, or a name not in
        // the list, falls through to the error and leaves the field as it was.
        if (value.is_string())
            for (const auto& [n, v] : _values)
                if (value == n) {
                    *static_cast<E*>(field) = v;
                    return;
                }
        std::string names;
        // Joins the accepted names for the message: Low and High give "Low, High".
        for (const auto& [n, v] : _values) names += (names.empty() ? "" : ", ") + n;
        ctx.Fail("expected a " + _name + " (" + names + "), got " + JsonText::Excerpt(value));
    }
    nlohmann::ordered_json Write(const void* field, WriteContext& ctx) const override {
        const E value = *static_cast<const E*>(field);
        // The first entry with the value wins. If "Off" and "None" both stand for 0, Read accepts
        // either, but 0 is written back as "Off".
        for (const auto& [n, v] : _values)
            if (v == value) return n;
        // Reached when the field holds a number without a name, for example 3 where only 0 to 2
        // are listed. Fail does not return, so no value is needed after it.
        ctx.Fail("value " + std::to_string(static_cast<long long>(value)) + " is not a named " + _name);
    }

private:
    std::string _name;
    std::vector<std::pair<std::string, E>> _values;
};

template <typename E>
class EnumType {
    static_assert(std::is_enum_v<E>);

public:
    EnumType(std::string name, std::vector<std::pair<std::string, E>> values) {
        TypeRegistry::AddFieldType(std::type_index(typeid(E)),
                                   std::make_unique<EnumFieldType<E>>(std::move(name), std::move(values)));
    }
};

}  // namespace Engine
