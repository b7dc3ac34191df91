/*
 * Teaches the type registry how action lists in content are read and copied. Each field type turns
 * one kind of JSON value into a C++ member; the table in RegisterInstructions ties the type and
 * field names used in content to the instruction classes. Reading finds an instruction's entry by
 * its content name, copying finds it by its C++ type, and both then pass the entry's field list to
 * FieldIO. Register has to run before a list is read, and only its first call does anything.
 */
#include "engine/actions/ActionsContentTypes.h"

#include <stdexcept>

#include "engine/actions/Actions.h"
#include "engine/actions/InstructionAudioPlay.h"
#include "engine/actions/InstructionCameraFollow.h"
#include "engine/actions/InstructionCameraSet.h"
#include "engine/actions/InstructionGameObjectSetActive.h"
#include "engine/actions/InstructionParticlesPlay.h"
#include "engine/actions/InstructionTransformMove.h"
#include "engine/actions/InstructionTransformRotate.h"
#include "engine/actions/InstructionTransformSetParent.h"
#include "engine/actions/InstructionTypes.h"
#include "engine/actions/InstructionWait.h"
#include "engine/actions/PropertyGetGameObject.h"
#include "engine/actions/PropertyGetString.h"
#include "engine/assets/FieldIO.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/audio/AudioContentTypes.h"
#include "engine/core/Assert.h"
#include "engine/json/JsonText.h"
#include "engine/tween/Ease.h"

namespace Engine {

namespace {

// One instruction of a list: {"type": name, "fields": {...}}, or null.
class InstructionFieldType final : public FieldType {
public:
    std::string Name() const override { return "instruction"; }
    // The slot is emptied first and filled last, so null gives an empty pointer and a failure
    // among the fields leaves no half-read instruction behind. The code counts on ctx.Fail not
    // returning: entry is dereferenced straight after its check.
    void Read(const nlohmann::json& value, void* field, ReadContext& ctx) const override {
        auto& slot = *static_cast<std::shared_ptr<Instruction>*>(field);
        slot.reset();
        if (value.is_null()) return;
        if (!value.is_object() || !value.contains("type") || !value["type"].is_string())
            ctx.Fail("expected an instruction {\"type\": name, \"fields\": {...}}, got " + JsonText::Excerpt(value));
        // Stray keys are refused, so a misspelt "field" is reported instead of leaving the
        // instruction at its defaults unnoticed.
        for (auto it = value.begin(); it != value.end(); ++it)
            if (it.key() != "type" && it.key() != "fields") {
                PathScope scope(ctx, it.key());
                ctx.Fail("unknown key '" + it.key() + "' of an instruction");
            }
        const std::string name = value["type"];
        const InstructionTypeEntry* entry = InstructionTypes::Find(name);
        if (!entry) {
            PathScope scope(ctx, "type");
            ctx.Fail("unknown instruction type '" + name + "'");
        }
        std::shared_ptr<Instruction> made = entry->create();
        // With no "fields" key the instruction is kept just as create made it.
        if (auto it = value.find("fields"); it != value.end()) {
            PathScope scope(ctx, "fields");
            FieldIO::ReadFields(*entry->info, *it, entry->fields(made.get()), ctx);
        }
        slot = std::move(made);
    }
    // Makes a separate instruction, so the copied list does not share a step with its source. The
    // clone call is not given the map, so the registered fields are copied again through it; that
    // second pass is what lets object references be mapped.
    void Copy(const void* from, void* to, const CloneMap& map) const override {
        const auto& src = *static_cast<const std::shared_ptr<Instruction>*>(from);
        auto& dst = *static_cast<std::shared_ptr<Instruction>*>(to);
        if (!src) {
            dst.reset();
            return;
        }
        const Instruction& original = *src;
        // The reference makes typeid yield the concrete class, because Instruction has virtual
        // methods. A class absent from the table throws instead of being copied in part.
        const InstructionTypeEntry* entry = InstructionTypes::Find(std::type_index(typeid(original)));
        if (!entry)
            throw ONDREL_LOGIC_ERROR(std::string("instruction type ") + typeid(original).name() + " is not registered");
        dst = entry->clone(original);
        FieldIO::CopyFields(*entry->info, entry->fields(src.get()), entry->fields(dst.get()), map);
    }
};

// The field type of a plain object reference, to which the object property hands everything that
// is not a string.
const FieldType* ObjectRefKind() { return FieldTraits<ObjectRef<GameObject>>::Get(); }

class PropertyGetGameObjectFieldType final : public FieldType {
public:
    std::string Name() const override { return "object property"; }
    // A string picks the kind, matched exactly, so "target" in lower case fails. Anything else,
    // null included, goes to the reference field type and keeps the kind of a default-constructed
    // property. Resetting first stops an earlier value from showing through: reading "Self" leaves
    // no old reference in the field.
    void Read(const nlohmann::json& value, void* field, ReadContext& ctx) const override {
        auto& p = *static_cast<PropertyGetGameObject*>(field);
        p = PropertyGetGameObject();
        if (value.is_string()) {
            if (value == "Target")
                p.kind = PropertyGetGameObject::Kind::Target;
            else if (value == "Self")
                p.kind = PropertyGetGameObject::Kind::Self;
            else if (value == "None")
                p.kind = PropertyGetGameObject::Kind::None;
            else
                ctx.Fail("expected an object reference, null, \"Target\", \"Self\" or \"None\", got " +
                         JsonText::Excerpt(value));
            return;
        }
        ObjectRefKind()->Read(value, &p.gameObject, ctx);
    }
    // The kind is a plain value, but the reference goes through the map, as the copy may have to
    // name a different object than the source does.
    void Copy(const void* from, void* to, const CloneMap& map) const override {
        const auto& src = *static_cast<const PropertyGetGameObject*>(from);
        auto& dst = *static_cast<PropertyGetGameObject*>(to);
        dst.kind = src.kind;
        ObjectRefKind()->Copy(&src.gameObject, &dst.gameObject, map);
    }
};

class PropertyGetStringFieldType final : public FieldType {
public:
    std::string Name() const override { return "text property"; }
    // A plain string is the text itself. An object must hold nameOf and nothing else, and its
    // value is read as an object property: {"nameOf": "Self"} gives the kind GameObjectName with a
    // gameObject of kind Self, while a second key beside nameOf makes size() 2 and fails.
    void Read(const nlohmann::json& value, void* field, ReadContext& ctx) const override {
        auto& p = *static_cast<PropertyGetString*>(field);
        p = PropertyGetString();
        if (value.is_string()) {
            p.value = value.get<std::string>();
            return;
        }
        if (!value.is_object() || value.size() != 1 || !value.contains("nameOf"))
            ctx.Fail("expected a text or {\"nameOf\": object property}, got " + JsonText::Excerpt(value));
        p.kind = PropertyGetString::Kind::GameObjectName;
        PathScope scope(ctx, "nameOf");
        _object.Read(value["nameOf"], &p.gameObject, ctx);
    }
    // Both the text and the object are copied whatever the kind, so the half not in use matches
    // the source too.
    void Copy(const void* from, void* to, const CloneMap& map) const override {
        const auto& src = *static_cast<const PropertyGetString*>(from);
        auto& dst = *static_cast<PropertyGetString*>(to);
        dst.kind = src.kind;
        dst.value = src.value;
        _object.Copy(&src.gameObject, &dst.gameObject, map);
    }

private:
    PropertyGetGameObjectFieldType _object;
};

class EaseFieldType final : public ValueFieldType<Ease> {
public:
    std::string Name() const override { return "ease"; }
    // A value that is no string and a name EaseFromName does not know end in the same failure; the
    // field is written only on a match.
    void Read(const nlohmann::json& value, void* field, ReadContext& ctx) const override {
        if (value.is_string())
            if (auto ease = EaseFromName(value.get<std::string>())) {
                *static_cast<Ease*>(field) = *ease;
                return;
            }
        ctx.Fail("expected an ease name such as \"Linear\" or \"OutQuad\", got " + JsonText::Excerpt(value));
    }
};

// The strings are what content writes under "type" and "fields", so changing one breaks stored
// lists, while a C++ member can be renamed freely. A member left out of this table can neither be
// set from content nor have its references mapped when a list is copied.
void RegisterInstructions() {
    InstructionType<InstructionGameObjectSetActive>("InstructionGameObjectSetActive")
        .Field("gameObject", &InstructionGameObjectSetActive::gameObject)
        .Field("active", &InstructionGameObjectSetActive::active);
    InstructionType<InstructionWait>("InstructionWait")
        .Field("seconds", &InstructionWait::seconds)
        .Field("unscaled", &InstructionWait::unscaled);
    InstructionType<InstructionTransformMove>("InstructionTransformMove")
        .Field("transform", &InstructionTransformMove::transform)
        .Field("position", &InstructionTransformMove::position)
        .Field("local", &InstructionTransformMove::local)
        .Field("relative", &InstructionTransformMove::relative)
        .Field("duration", &InstructionTransformMove::duration)
        .Field("ease", &InstructionTransformMove::ease)
        .Field("waitToComplete", &InstructionTransformMove::waitToComplete);
    InstructionType<InstructionTransformRotate>("InstructionTransformRotate")
        .Field("transform", &InstructionTransformRotate::transform)
        .Field("rotation", &InstructionTransformRotate::rotation)
        .Field("local", &InstructionTransformRotate::local)
        .Field("relative", &InstructionTransformRotate::relative)
        .Field("duration", &InstructionTransformRotate::duration)
        .Field("ease", &InstructionTransformRotate::ease)
        .Field("waitToComplete", &InstructionTransformRotate::waitToComplete);
    InstructionType<InstructionTransformSetParent>("InstructionTransformSetParent")
        .Field("gameObject", &InstructionTransformSetParent::gameObject)
        .Field("parent", &InstructionTransformSetParent::parent)
        .Field("worldPositionStays", &InstructionTransformSetParent::worldPositionStays);
    InstructionType<InstructionAudioPlay>("InstructionAudioPlay")
        .Field("clip", &InstructionAudioPlay::clip)
        .Field("source", &InstructionAudioPlay::source)
        .Field("volume", &InstructionAudioPlay::volume)
        .Field("spatialBlend", &InstructionAudioPlay::spatialBlend);
    InstructionType<InstructionParticlesPlay>("InstructionParticlesPlay")
        .Field("particles", &InstructionParticlesPlay::particles)
        .Field("withChildren", &InstructionParticlesPlay::withChildren)
        .Field("waitToComplete", &InstructionParticlesPlay::waitToComplete);
    InstructionType<InstructionCameraSet>("InstructionCameraSet")
        .Field("camera", &InstructionCameraSet::camera)
        .Field("pose", &InstructionCameraSet::pose)
        .Field("position", &InstructionCameraSet::position)
        .Field("rotation", &InstructionCameraSet::rotation)
        .Field("orthographic", &InstructionCameraSet::orthographic)
        .Field("fieldOfView", &InstructionCameraSet::fieldOfView)
        .Field("orthographicSize", &InstructionCameraSet::orthographicSize)
        .Field("duration", &InstructionCameraSet::duration)
        .Field("ease", &InstructionCameraSet::ease)
        .Field("waitToComplete", &InstructionCameraSet::waitToComplete);
    InstructionType<InstructionCameraFollow>("InstructionCameraFollow")
        .Field("camera", &InstructionCameraFollow::camera)
        .Field("target", &InstructionCameraFollow::target)
        .Field("follow", &InstructionCameraFollow::follow)
        .Field("offset", &InstructionCameraFollow::offset)
        .Field("lookOffset", &InstructionCameraFollow::lookOffset)
        .Field("smoothTime", &InstructionCameraFollow::smoothTime);
}

}  // namespace

// The flag is set before the work, so a call that comes back here during registration returns at
// once.
void ActionsContentTypes::Register() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry::AddFieldType(std::type_index(typeid(std::shared_ptr<Instruction>)),
                               std::make_unique<InstructionFieldType>());
    TypeRegistry::AddFieldType(std::type_index(typeid(PropertyGetGameObject)),
                               std::make_unique<PropertyGetGameObjectFieldType>());
    TypeRegistry::AddFieldType(std::type_index(typeid(PropertyGetString)),
                               std::make_unique<PropertyGetStringFieldType>());
    if (!TypeRegistry::FindFieldType(std::type_index(typeid(Ease))))
        TypeRegistry::AddFieldType(std::type_index(typeid(Ease)), std::make_unique<EaseFieldType>());
    // Instructions name sounds.
    AudioContentTypes::Register();
    // Instruction names are looked up only while a list is read or copied, so adding them after
    // the component that uses them is soon enough.
    ComponentType<Actions>("Actions").Field("instructions", &Actions::instructions).Method("Play", &Actions::Play);
    RegisterInstructions();
}

}  // namespace Engine
