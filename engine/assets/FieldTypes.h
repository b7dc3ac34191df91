#pragma once
#include <functional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/assets/AnimationCurve.h"
#include "engine/assets/AssetReference.h"
#include "engine/assets/CloneMap.h"
#include "engine/assets/FieldType.h"
#include "engine/assets/ReadContext.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/assets/WriteContext.h"
#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/ObjectRef.h"

namespace Engine {

// The field kind of a C++ type. Built-in kinds are specialised here; anything else (enums,
// records, kinds of other modules) is looked up in TypeRegistry when first used.
template <typename T>
struct FieldTraits {
    static const FieldType* Get() { return TypeRegistry::FindFieldType(std::type_index(typeid(T))); }
};

#define ONDREL_BUILTIN_FIELD(T)        \
    template <>                        \
    struct FieldTraits<T> {            \
        static const FieldType* Get(); \
    };
ONDREL_BUILTIN_FIELD(bool)
ONDREL_BUILTIN_FIELD(int)
ONDREL_BUILTIN_FIELD(float)
ONDREL_BUILTIN_FIELD(std::string)
ONDREL_BUILTIN_FIELD(glm::vec2)
ONDREL_BUILTIN_FIELD(glm::vec3)
ONDREL_BUILTIN_FIELD(glm::vec4)    // also colours and rectangles (x, y, width, height)
ONDREL_BUILTIN_FIELD(glm::u8vec4)  // 8-bit colours
ONDREL_BUILTIN_FIELD(glm::quat)
ONDREL_BUILTIN_FIELD(LayerMask)
ONDREL_BUILTIN_FIELD(AnimationCurve)
ONDREL_BUILTIN_FIELD(AssetReference)
#undef ONDREL_BUILTIN_FIELD

namespace detail {
// The game object itself, its Transform, or its first component of type T.
template <typename T>
T* PickOn(GameObject* go) {
    if (!go) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>)
        return go;
    else if constexpr (std::is_same_v<T, Transform>)
        return go->transform();
    else
        return go->GetComponent<T>();
}

// {"ref": id} (deferred to the end of the file), {"asset": key} or null. `assign` stores the
// target picked on an object and says whether there was one.
void ReadObjectReference(const nlohmann::json& value, ReadContext& ctx, const std::string& typeName,
                         std::function<bool(GameObject*)> assign);
// Content names an object, and a field takes its Transform or its first component of the type:
// a target that is not the one its object gives that way cannot be written.
template <typename T>
nlohmann::ordered_json WriteObjectReference(T* target, WriteContext& ctx) {
    if (!target) return nullptr;
    GameObject* go = nullptr;
    if constexpr (std::is_same_v<T, GameObject>)
        go = target;
    else
        go = target->gameObject();
    if (PickOn<T>(go) != target)
        ctx.Fail("refers to a " + TypeRegistry::NameOf(typeid(T)) + " of '" + go->name() +
                 "' that is not its first one, which content cannot name");
    return ctx.Reference(go);
}
}  // namespace detail

// ObjectRef<T> to an object of the same file, or to a loaded template by key.
template <typename T>
class ObjectRefFieldType final : public FieldType {
public:
    std::string Name() const override { return "reference to " + TypeRegistry::NameOf(typeid(T)); }
    void Read(const nlohmann::json& value, void* field, ReadContext& ctx) const override {
        auto* ref = static_cast<ObjectRef<T>*>(field);
        ref->Reset();
        detail::ReadObjectReference(value, ctx, TypeRegistry::NameOf(typeid(T)), [ref](GameObject* go) {
            T* target = detail::PickOn<T>(go);
            *ref = ObjectRef<T>(target);
            return target != nullptr;
        });
    }
    void Copy(const void* from, void* to, const CloneMap& map) const override {
        // A destroyed target's address may be reused: only live targets are looked up.
        T* target = static_cast<const ObjectRef<T>*>(from)->Get();
        *static_cast<ObjectRef<T>*>(to) = ObjectRef<T>(map.Remap(target));
    }
    nlohmann::ordered_json Write(const void* field, WriteContext& ctx) const override {
        return detail::WriteObjectReference(static_cast<const ObjectRef<T>*>(field)->Get(), ctx);
    }
};

template <typename T>
struct FieldTraits<ObjectRef<T>> {
    static const FieldType* Get() {
        static ObjectRefFieldType<T> kind;
        return &kind;
    }
};

// Lists (arrays) of any kind.
template <typename E>
class ListFieldType final : public FieldType {
    static_assert(!std::is_same_v<E, bool>, "use std::vector<int> or a record for lists of flags");

public:
    std::string Name() const override {
        const FieldType* element = FieldTraits<E>::Get();
        return "list of " + (element ? element->Name() : TypeRegistry::NameOf(typeid(E)));
    }
    void Read(const nlohmann::json& value, void* field, ReadContext& ctx) const override {
        if (!value.is_array()) ctx.Fail(std::string("expected a list, got ") + value.type_name());
        const FieldType* element = FieldTraits<E>::Get();
        if (!element) ctx.Fail("no field kind is registered for list elements of " + TypeRegistry::NameOf(typeid(E)));
        auto& list = *static_cast<std::vector<E>*>(field);
        // Sized once: deferred references keep pointers to the elements.
        list.clear();
        list.resize(value.size());
        for (size_t i = 0; i < value.size(); ++i) {
            PathScope scope(ctx, i);
            element->Read(value[i], &list[i], ctx);
        }
    }
    void Copy(const void* from, void* to, const CloneMap& map) const override {
        const auto& src = *static_cast<const std::vector<E>*>(from);
        auto& dst = *static_cast<std::vector<E>*>(to);
        dst.clear();
        dst.resize(src.size());
        const FieldType* element = FieldTraits<E>::Get();
        if (!element && !src.empty())
            throw ONDREL_LOGIC_ERROR("no field kind is registered for list elements of " +
                                     TypeRegistry::NameOf(typeid(E)));
        for (size_t i = 0; i < src.size(); ++i) element->Copy(&src[i], &dst[i], map);
    }
    nlohmann::ordered_json Write(const void* field, WriteContext& ctx) const override {
        const auto& list = *static_cast<const std::vector<E>*>(field);
        const FieldType* element = FieldTraits<E>::Get();
        if (!element) ctx.Fail("no field kind is registered for list elements of " + TypeRegistry::NameOf(typeid(E)));
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (size_t i = 0; i < list.size(); ++i) {
            WriteScope scope(ctx, i);
            out.push_back(element->Write(&list[i], ctx));
        }
        return out;
    }
};

template <typename E>
struct FieldTraits<std::vector<E>> {
    static const FieldType* Get() {
        static ListFieldType<E> kind;
        return &kind;
    }
};

}  // namespace Engine
