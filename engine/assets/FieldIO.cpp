/*
 * Walks the registered fields of a type and hands each one to its FieldType, which does the actual
 * reading, copying or writing at the address that access gives for the object. Reading is driven
 * by the names in the JSON, copying and writing by the type's own field list.
 */
#include "engine/assets/FieldIO.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/assets/FieldType.h"
#include "engine/assets/ReadContext.h"
#include "engine/assets/TypeInfo.h"
#include "engine/assets/WriteContext.h"
#include "engine/core/Assert.h"

namespace Engine {

void FieldIO::ReadFields(const TypeInfo& type, const nlohmann::json& fields, void* object, ReadContext& ctx) {
    if (!fields.is_object())
        ctx.Fail(std::string("expected an object of fields of ") + type.name + ", got " + fields.type_name());
    // Only names present in the JSON are touched, so a field left out keeps the value the object
    // already has. Fields before a bad one have been set by the time the load fails.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // The scope opens before the lookup, so a failure on an unknown name is reported at that
        // name.
        PathScope scope(ctx, it.key());
        const FieldInfo* field = type.FindField(it.key());
        if (!field) ctx.Fail("unknown field '" + it.key() + "' of " + type.name);
        const FieldType* kind = field->type();
        if (!kind) ctx.Fail("field '" + it.key() + "' of " + type.name + " is of a kind no module registered");
        kind->Read(it.value(), field->access(object), ctx);
    }
}

void FieldIO::CopyFields(const TypeInfo& type, const void* from, void* to, const CloneMap& map) {
    for (const FieldInfo* field : type.AllFields()) {
        const FieldType* kind = field->type();
        if (!kind)
            throw ONDREL_LOGIC_ERROR("field '" + field->name + "' of " + type.name +
                                     " is of a kind no module registered");
        // The cast is there because access takes a mutable pointer; Copy receives the source as
        // const.
        kind->Copy(field->access(const_cast<void*>(from)), field->access(to), map);
    }
}

nlohmann::ordered_json FieldIO::WriteFields(const TypeInfo& type, const void* object, WriteContext& ctx) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const FieldInfo* field : type.AllFields()) out[field->name] = WriteField(type, *field, object, ctx);
    return out;
}

nlohmann::ordered_json FieldIO::WriteField(const TypeInfo& type, const FieldInfo& field, const void* object,
                                           WriteContext& ctx) {
    WriteScope scope(ctx, field.name);
    const FieldType* kind = field.type();
    if (!kind) ctx.Fail("field '" + field.name + "' of " + type.name + " is of a kind no module registered");
    return kind->Write(field.access(const_cast<void*>(object)), ctx);
}

}  // namespace Engine
