/*
 * Ends, resumes and frees task coroutine frames by the reference count in their promise. Resume
 * turns into Abandon when the owner is gone, and Abandon passes the end on to the awaiting task.
 */
#include "engine/async/Task.h"

#include "engine/core/Log.h"

namespace Engine::detail {

void PromiseBase::ReportUnobserved() {
    if (!exception || observed || canceled) return;
    observed = true;
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        Log::Error("unhandled exception in a task nobody awaited: {}", e.what());
    } catch (...) {
        Log::Error("unhandled exception in a task nobody awaited: (not a std::exception)");
    }
}

bool PromiseBase::Release() {
    if (--refs > 0) return false;
    self.destroy();
    return true;
}

void Resume(PromiseBase& p) {
    if (!p.OwnerAlive()) {
        Abandon(p, true);
        return;
    }
    p.self.resume();
}

void Abandon(PromiseBase& p, bool resumeParent) {
    if (p.done) return;
    p.done = true;
    p.canceled = true;
    p.exception = std::make_exception_ptr(OperationCanceledException{});
    PromiseBase* parent = p.continuation;
    // The parent was read first because this may free the frame that holds `p`.
    p.Release();
    if (!parent) return;
    if (resumeParent)
        Resume(*parent);
    else
        Abandon(*parent, false);
}

}  // namespace Engine::detail
