#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/actions/Instruction.h"
#include "engine/assets/FieldTypes.h"
#include "engine/assets/TypeInfo.h"
#include "engine/assets/TypeRegistry.h"

namespace Engine {

// One instruction type that content can name in an action list.
struct InstructionTypeEntry {
    std::string name;
    std::type_index type = std::type_index(typeid(void));
    const TypeInfo* info = nullptr;  // its designer fields, in the type registry
    std::function<std::shared_ptr<Instruction>()> create;
    std::function<std::shared_ptr<Instruction>(const Instruction&)> clone;
    // The instruction as the object its field accessors expect.
    std::function<void*(Instruction*)> fields;
};

// The instruction types content may use, by name (the instruction picker lists them).
class InstructionTypes {
public:
    // Throws std::logic_error when the name or the type is there already.
    static const InstructionTypeEntry& Add(InstructionTypeEntry entry);
    static const InstructionTypeEntry* Find(std::string_view name);
    static const InstructionTypeEntry* Find(std::type_index type);
    static std::vector<const InstructionTypeEntry*> All();
};

// Registration of an instruction type and its fields, once, like ComponentType:
//   InstructionType<InstructionWait>("InstructionWait").Field("seconds", &InstructionWait::seconds);
template <typename I>
class InstructionType {
    static_assert(std::is_base_of_v<Instruction, I> && std::is_copy_constructible_v<I>);

public:
    explicit InstructionType(std::string name) {
        TypeInfo info;
        info.name = name;
        info.type = std::type_index(typeid(I));
        _info = &TypeRegistry::Add(std::move(info));
        InstructionTypeEntry entry;
        entry.name = std::move(name);
        entry.type = std::type_index(typeid(I));
        entry.info = _info;
        entry.create = [] { return std::shared_ptr<Instruction>(std::make_shared<I>()); };
        entry.clone = [](const Instruction& i) {
            return std::shared_ptr<Instruction>(std::make_shared<I>(static_cast<const I&>(i)));
        };
        entry.fields = [](Instruction* i) -> void* { return static_cast<I*>(i); };
        InstructionTypes::Add(std::move(entry));
    }
    template <typename C, typename M>
    InstructionType& Field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, I>);
        _info->fields.push_back({std::move(name), &FieldTraits<M>::Get, [member](void* object) -> void* {
                                     C* self = static_cast<I*>(object);
                                     return &(self->*member);
                                 }});
        return *this;
    }

private:
    TypeInfo* _info;
};

}  // namespace Engine
