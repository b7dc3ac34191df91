/*
 * Reads, copies and runs calls that are stored as a type name and a method name. On reading, the
 * names are resolved through TypeRegistry to check them and to learn which kind of argument the
 * method takes, but only the names are kept, so Invoke resolves them again. Invoke then picks a
 * component on the target, converts the argument and runs the method; a step that fails is logged
 * and ends the call. The target goes through the field kind of ObjectRef, so it is filled in late
 * on reading and remapped on copying.
 */
#include "engine/assets/PersistentCall.h"

#include <nlohmann/json.hpp>

#include "engine/assets/CloneMap.h"
#include "engine/assets/ReadContext.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/json/JsonText.h"

namespace Engine {

const MethodInfo* FindMethod(const TypeInfo& type, std::string_view name) {
    // Goes from the type up through its bases, so a method of the derived type hides one of the
    // same name further up. The walk ends at a type without a base or with an unregistered one.
    for (const TypeInfo* t = &type; t;) {
        for (const auto& m : t->methods)
            if (m.name == name) return &m;
        t = t->base ? TypeRegistry::Find(*t->base) : nullptr;
    }
    return nullptr;
}

namespace {

struct Resolved {
    const TypeInfo* type = nullptr;
    const MethodInfo* method = nullptr;
};

// The method is looked up only when the type was found, so a non-null method implies a non-null
// type. Invoke relies on this and checks the method alone.
Resolved Resolve(const std::string& typeName, const std::string& methodName) {
    Resolved r;
    r.type = TypeRegistry::Find(typeName);
    if (r.type) r.method = FindMethod(*r.type, methodName);
    return r;
}

bool Matches(CallArgumentKind kind, const CallArgument& a) {
    switch (kind) {
        // A method without an argument accepts whatever it is given, so a control's reported value
        // does no harm there.
        case CallArgumentKind::None:
            return true;
        case CallArgumentKind::Bool:
            return std::holds_alternative<bool>(a);
        case CallArgumentKind::Int:
            return std::holds_alternative<int>(a);
        case CallArgumentKind::Float:
            return std::holds_alternative<float>(a);
        case CallArgumentKind::Text:
            return std::holds_alternative<std::string>(a);
    }
    return false;
}

// A reported value in the kind the method takes (a slider's float for an int method, say).
std::optional<CallArgument> Convert(CallArgumentKind kind, const CallArgument& a) {
    if (Matches(kind, a)) return a;
    // Bool, int and float meet in a double, which holds each of their values exactly. A text gives
    // no number and so converts to nothing but itself.
    auto number = [&]() -> std::optional<double> {
        if (auto* b = std::get_if<bool>(&a)) return *b ? 1.0 : 0.0;
        if (auto* i = std::get_if<int>(&a)) return *i;
        if (auto* f = std::get_if<float>(&a)) return *f;
        return std::nullopt;
    }();
    if (!number) return std::nullopt;
    switch (kind) {
        case CallArgumentKind::Bool:
            return CallArgument(*number != 0.0);
        case CallArgumentKind::Int:
            // The cast drops the fraction: 2.9 becomes 2 and -2.9 becomes -2.
            return CallArgument(static_cast<int>(*number));
        case CallArgumentKind::Float:
            return CallArgument(static_cast<float>(*number));
        default:
            return std::nullopt;
    }
}

class PersistentCallFieldType final : public FieldType {
public:
    std::string Name() const override { return "call"; }

    void Read(const nlohmann::json& value, void* field, ReadContext& ctx) const override {
        auto& call = *static_cast<PersistentCall*>(field);
        // Starts from an empty call, so keys left out of the content do not keep values from an
        // earlier read.
        call = PersistentCall();
        if (!value.is_object())
            ctx.Fail("expected a call {\"target\": ..., \"method\": \"Type.Method\"}, got " + JsonText::Excerpt(value));
        for (auto& [key, v] : value.items())
            if (key != "target" && key != "method" && key != "argument")
                ctx.Fail("unknown key '" + key + "' of a call");
        if (!value.contains("method") || !value["method"].is_string()) {
            PathScope scope(ctx, "method");
            ctx.Fail("a call needs \"method\": \"Type.Method\"");
        }
        const std::string full = value["method"].get<std::string>();
        // The last dot separates the method: "A.B.Run" gives type "A.B" and method "Run". A dot at
        // either end would leave one half empty and is refused below.
        const size_t dot = full.rfind('.');
        {
            PathScope scope(ctx, "method");
            if (dot == std::string::npos || dot == 0 || dot + 1 == full.size())
                ctx.Fail("'" + full + "' is not of the form Type.Method");
            call.typeName = full.substr(0, dot);
            call.methodName = full.substr(dot + 1);
            const Resolved r = Resolve(call.typeName, call.methodName);
            if (!r.type) ctx.Fail("unknown component type '" + call.typeName + "'");
            if (!r.method) ctx.Fail(call.typeName + " has no method '" + call.methodName + "' that content may call");
            // Read only after the method is resolved, because its declared kind decides which JSON
            // values are accepted.
            if (value.contains("argument")) {
                PathScope arg(ctx, "argument");
                call.argument = ReadArgument(value["argument"], r.method->argument, ctx);
            }
        }
        if (value.contains("target")) {
            PathScope scope(ctx, "target");
            // The deferred assignment keeps a pointer to call.target, so the call must stay at its
            // address until the deferred references have run. A call without "target" keeps an
            // empty one, and Invoke then only logs a warning.
            FieldTraits<ObjectRef<GameObject>>::Get()->Read(value["target"], &call.target, ctx);
        }
    }

    void Copy(const void* from, void* to, const CloneMap& map) const override {
        const auto& src = *static_cast<const PersistentCall*>(from);
        auto& dst = *static_cast<PersistentCall*>(to);
        dst.typeName = src.typeName;
        dst.methodName = src.methodName;
        dst.argument = src.argument;
        FieldTraits<ObjectRef<GameObject>>::Get()->Copy(&src.target, &dst.target, map);
    }

private:
    static CallArgument ReadArgument(const nlohmann::json& v, CallArgumentKind kind, ReadContext& ctx) {
        switch (kind) {
            case CallArgumentKind::None:
                // There is no break here: the switch counts on Fail not returning.
                ctx.Fail("this method takes no argument");
            case CallArgumentKind::Bool:
                if (!v.is_boolean()) ctx.Fail("expected true or false, got " + JsonText::Excerpt(v));
                return v.get<bool>();
            case CallArgumentKind::Int: {
                int64_t n = 0;
                // Checked by JSON type first, so 3.0 is refused for an int method although its
                // value is whole.
                if (!v.is_number_integer() || !JsonText::ToInt(v, INT32_MIN, INT32_MAX, n))
                    ctx.Fail("expected a whole number that fits 32 bits, got " + JsonText::Excerpt(v));
                return static_cast<int>(n);
            }
            case CallArgumentKind::Float: {
                float f = 0;
                if (!JsonText::ToFloat(v, f))
                    ctx.Fail("expected a number within float range, got " + JsonText::Excerpt(v));
                return f;
            }
            case CallArgumentKind::Text:
                if (!v.is_string()) ctx.Fail("expected a text, got " + JsonText::Excerpt(v));
                return v.get<std::string>();
        }
        ctx.Fail("unsupported argument");
    }
};

}  // namespace

const FieldType* FieldTraits<PersistentCall>::Get() {
    static PersistentCallFieldType kind;
    return &kind;
}

void PersistentCall::Invoke(const CallArgument& reported) const {
    GameObject* go = target.Get();
    if (!go) {
        Log::Warning("call {0}.{1}: its target is gone", typeName, methodName);
        return;
    }
    const Resolved r = Resolve(typeName, methodName);
    if (!r.method) {
        Log::Error("call {0}.{1}: no such method is registered", typeName, methodName);
        return;
    }
    Component* component = nullptr;
    // An exact type match is preferred, even if a component of a derived type stands earlier in
    // the list.
    for (auto& c : go->components())
        if (c->IsAlive() && !c->IsDestroyPending() && TypeRegistry::TypeOf(*c) == r.type->type) {
            component = c.get();
            break;
        }
    if (!component) {
        // A derived type registered under its own name still answers to its base's name.
        for (auto& c : go->components()) {
            const TypeInfo* t = TypeRegistry::Find(TypeRegistry::TypeOf(*c));
            // Climbs from the component's own type towards its bases. If t is still set after the
            // loop, it stopped at the wanted type; null means the chain ran out.
            for (; t; t = t->base ? TypeRegistry::Find(*t->base) : nullptr)
                if (t == r.type) break;
            if (t) {
                component = c.get();
                break;
            }
        }
    }
    if (!component) {
        Log::Warning("call {0}.{1}: '{2}' has no {0}", typeName, methodName, go->name());
        return;
    }
    // An argument set in content wins over the value the control reports.
    const CallArgument given = argument ? *argument : reported;
    const auto arg = Convert(r.method->argument, given);
    if (!arg) {
        Log::Error("call {0}.{1}: it needs an argument, and none fits", typeName, methodName);
        return;
    }
    Scene::SafeCall([&] { r.method->invoke(component, *arg); });
}

void InvokeAll(const std::vector<PersistentCall>& calls, const CallArgument& reported) {
    // A call may destroy the control that holds the list: walk a copy.
    const std::vector<PersistentCall> copy = calls;
    for (const auto& c : copy) c.Invoke(reported);
}

}  // namespace Engine
