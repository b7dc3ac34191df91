#pragma once

namespace Engine {

// Registers the framework's content types with the type registry: the Actions component, its
// instruction list and the starter instructions, the object and text properties, and the ease
// names (unless another module registered them first). Safe to call more than once; Actions.cpp
// calls it during static initialisation, so any program that uses Actions has them.
//
// In content an action list is
//   {"type": "Actions", "fields": {"instructions": [
//       {"type": "InstructionWait", "fields": {"seconds": 1.5}},
//       {"type": "InstructionGameObjectSetActive", "fields": {"gameObject": {"ref": "panel"}, "active": false}}]}}
// An object property is a reference ({"ref": id}), null (none chosen), or "Target", "Self" or
// "None"; a text property is a string, or {"nameOf": <object property>}.
struct ActionsContentTypes {
    static void Register();
};

}  // namespace Engine
