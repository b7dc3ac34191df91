#pragma once
#include <nlohmann/json_fwd.hpp>

namespace Engine {

class CloneMap;
class ReadContext;
struct TypeInfo;

// Reads and copies all registered fields of a component or record, the one path that loading,
// nested-prefab overrides and Instantiate share.
class FieldIO {
public:
    // `fields` is a JSON object of field name -> value; unknown names fail the load.
    static void ReadFields(const TypeInfo& type, const nlohmann::json& fields, void* object, ReadContext& ctx);
    static void CopyFields(const TypeInfo& type, const void* from, void* to, const CloneMap& map);
};

}  // namespace Engine
