#pragma once
#include <functional>
#include <vector>
#include "engine/async/Coroutine.h"

#include "engine/async/CancellationToken.h"
#include "engine/async/Task.h"
#include "engine/core/MainThread.h"
#include "engine/core/SceneSystem.h"

namespace Engine {

enum class WaitStage { Update, EndOfFrame };

// Holds the task coroutines that wait on frame time and resumes them at the update stage or at
// the end of the frame. A coroutine whose owner was destroyed is ended instead of resumed.
class TaskScheduler final : public SceneSystem {
public:
    struct Wait {
        detail::PromiseBase* promise = nullptr;
        WaitStage stage = WaitStage::Update;
        // Returns true when the wait is over. Checked once per frame at its stage.
        std::function<bool()> ready;
        CancellationToken token;
        bool* canceledOut = nullptr;  // set when the token fired
    };

    ~TaskScheduler() override;

    // The scheduler of the active scene.
    static TaskScheduler& Current();

    void Add(Wait wait);
    size_t pendingCount() const { return _waits.size(); }

    void OnUpdateStage() override { RunStage(WaitStage::Update); }
    void OnEndOfFrame() override { RunStage(WaitStage::EndOfFrame); }

private:
    void RunStage(WaitStage stage);
    std::vector<Wait> _waits;
};

}  // namespace Engine
