#pragma once
#include <string>

#include "engine/actions/InstructionArgs.h"
#include "engine/async/Task.h"

namespace Engine {

// One step of an action list. The list awaits each step's task before it starts the next one.
// Steps hold their scene references as ObjectRefs (through the property types), since a step may
// outlive the objects it names.
class Instruction {
public:
    using Args = InstructionArgs;

    virtual ~Instruction() = default;
    // One line for the editor, describing what the step does with its current fields.
    virtual std::string Title() const = 0;
    // Where the instruction picker lists it.
    virtual std::string Category() const { return "General"; }
    virtual Task<> Run(const Args& args) = 0;
};

}  // namespace Engine
