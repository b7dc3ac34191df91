#include "engine/assets/FieldIO.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/assets/FieldType.h"
#include "engine/assets/ReadContext.h"
#include "engine/assets/TypeInfo.h"

namespace Engine {

void FieldIO::ReadFields(const TypeInfo& type, const nlohmann::json& fields, void* object, ReadContext& ctx) {
    if (!fields.is_object())
        ctx.Fail(std::string("expected an object of fields of ") + type.name + ", got " + fields.type_name());
    for (auto it = fields.begin(); it != fields.end(); ++it) {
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
            throw std::logic_error("field '" + field->name + "' of " + type.name +
                                   " is of a kind no module registered");
        kind->Copy(field->access(const_cast<void*>(from)), field->access(to), map);
    }
}

}  // namespace Engine
