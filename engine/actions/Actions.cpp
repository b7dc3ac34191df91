#include "engine/actions/Actions.h"

#include "engine/actions/ActionsContentTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Engine {

namespace {
// Content can name action lists in any program that uses them.
const bool g_typesRegistered = (ActionsContentTypes::Register(), true);
}  // namespace

Task<> Actions::Run(GameObject* target) {
    // Locals only from here on: this component may be destroyed while a step is awaited, and the
    // steps themselves stay alive through the snapshot.
    const std::vector<std::shared_ptr<Instruction>> steps = instructions;
    const InstructionArgs args{ObjectRef<GameObject>(gameObject()), ObjectRef<GameObject>(target)};
    const std::string owner = gameObject()->name();
    for (size_t i = 0; i < steps.size(); ++i) {
        if (!steps[i]) continue;
        try {
            co_await steps[i]->Run(args);
        } catch (const OperationCanceledException&) {
            throw;
        } catch (const std::exception& e) {
            Log::Error("Actions on '{}': step {} ({}) failed: {}", owner, i + 1, steps[i]->Title(), e.what());
            co_return;
        }
    }
}

void Actions::Play() { Run().Forget(); }

}  // namespace Engine
