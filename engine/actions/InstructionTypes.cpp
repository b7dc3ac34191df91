/*
 * Keeps the table of instruction types, searched by content name or by C++ type. Each entry has
 * its own heap allocation, so the pointers handed out stay valid while the table grows.
 */
#include "engine/actions/InstructionTypes.h"

#include <stdexcept>
#include "engine/core/Assert.h"

namespace Engine {

namespace {
// Built on first use, so types can be registered during static initialisation in whatever order
// files come.
std::vector<std::unique_ptr<InstructionTypeEntry>>& Entries() {
    static std::vector<std::unique_ptr<InstructionTypeEntry>> entries;
    return entries;
}
}  // namespace

const InstructionTypeEntry& InstructionTypes::Add(InstructionTypeEntry entry) {
    // Both keys must be new, since each Find returns the first match.
    if (Find(entry.name) || Find(entry.type))
        throw ONDREL_LOGIC_ERROR("instruction type '" + entry.name + "' is registered twice");
    Entries().push_back(std::make_unique<InstructionTypeEntry>(std::move(entry)));
    return *Entries().back();
}

const InstructionTypeEntry* InstructionTypes::Find(std::string_view name) {
    for (auto& e : Entries())
        if (e->name == name) return e.get();
    return nullptr;
}

const InstructionTypeEntry* InstructionTypes::Find(std::type_index type) {
    for (auto& e : Entries())
        if (e->type == type) return e.get();
    return nullptr;
}

std::vector<const InstructionTypeEntry*> InstructionTypes::All() {
    std::vector<const InstructionTypeEntry*> out;
    for (auto& e : Entries()) out.push_back(e.get());
    return out;
}

}  // namespace Engine
