#pragma once
#include <nlohmann/json_fwd.hpp>

namespace Engine {

class CloneMap;
class ReadContext;
class WriteContext;
struct FieldInfo;
struct TypeInfo;

// Reads, copies and writes all registered fields of a component or record, the one path that
// loading, nested-prefab overrides, Instantiate and the authoring tools share.
class FieldIO {
public:
    // `fields` is a JSON object of field name -> value; unknown names fail the load.
    static void ReadFields(const TypeInfo& type, const nlohmann::json& fields, void* object, ReadContext& ctx);
    static void CopyFields(const TypeInfo& type, const void* from, void* to, const CloneMap& map);
    // Every field, inherited ones first, as content JSON that ReadFields reads back.
    static nlohmann::ordered_json WriteFields(const TypeInfo& type, const void* object, WriteContext& ctx);
    static nlohmann::ordered_json WriteField(const TypeInfo& type, const FieldInfo& field, const void* object,
                                             WriteContext& ctx);
};

}  // namespace Engine
