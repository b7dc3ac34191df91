#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "engine/actions/Instruction.h"
#include "engine/async/Task.h"
#include "engine/core/Component.h"

namespace Engine {

// A designer-made list of instructions, run in order on demand. Each step is awaited before the
// next starts. A run works on a snapshot of the list, so editing it during a run affects only
// later runs; destroying the component ends its runs at their next resumption.
class Actions : public Component {
public:
    std::vector<std::shared_ptr<Instruction>> instructions;

    // Runs every instruction with this object as self and `target` as target. A step that throws
    // is logged with its place and title, and ends the run.
    Task<> Run(GameObject* target = nullptr);
    // Runs the list with no target and nobody waiting: what a control wired in content calls.
    void Play();

    template <typename I, typename... A>
    I& Add(A&&... args) {
        auto i = std::make_shared<I>(std::forward<A>(args)...);
        I& ref = *i;
        instructions.push_back(std::move(i));
        return ref;
    }
};

}  // namespace Engine
