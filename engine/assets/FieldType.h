#pragma once
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace Engine {

class ReadContext;
class WriteContext;
class CloneMap;

// How one kind of designer field is read from content, written back and copied by Instantiate. Built-in kinds
// live in FieldTypes.h; other modules add their own (action lists, sounds) through
// TypeRegistry::AddFieldType.
class FieldType {
public:
    virtual ~FieldType() = default;
    // For error messages: "float", "list of ConnectAnchor".
    virtual std::string Name() const = 0;
    // Reads `value` into the field at `field`; reports bad values through ctx.Fail.
    virtual void Read(const nlohmann::json& value, void* field, ReadContext& ctx) const = 0;
    // Copies a field of an original into the same field of its copy, remapping references.
    virtual void Copy(const void* from, void* to, const CloneMap& map) const = 0;
    // The field's value as content JSON that Read reads back to the same value (authoring tools
    // write what code set). Kinds that cannot be written fail through ctx, naming the field.
    virtual nlohmann::ordered_json Write(const void* field, WriteContext& ctx) const;
};

// A field kind without references: copying is assignment.
template <typename T>
class ValueFieldType : public FieldType {
public:
    void Copy(const void* from, void* to, const CloneMap&) const override {
        *static_cast<T*>(to) = *static_cast<const T*>(from);
    }
};

}  // namespace Engine
