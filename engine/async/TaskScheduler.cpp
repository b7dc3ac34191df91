#include "engine/async/TaskScheduler.h"

#include <stdexcept>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace Engine {

TaskScheduler::~TaskScheduler() {
    // The scene is closing: end every waiting coroutine without running any more of it.
    std::vector<Wait> waits;
    waits.swap(_waits);
    for (auto& w : waits) detail::Abandon(*w.promise, false);
}

TaskScheduler& TaskScheduler::Current() {
    Scene* scene = Scene::Active();
    if (!scene) throw ONDREL_LOGIC_ERROR("no active scene to wait on");
    return scene->System<TaskScheduler>();
}

void TaskScheduler::Add(Wait wait) { _waits.push_back(std::move(wait)); }

void TaskScheduler::RunStage(WaitStage stage) {
    if (_waits.empty()) return;
    // Waits added while resuming belong to the next check.
    std::vector<Wait> current;
    current.swap(_waits);
    std::vector<Wait> keep;
    for (size_t i = 0; i < current.size(); ++i) {
        Wait& w = current[i];
        if (w.stage != stage) {
            keep.push_back(std::move(w));
            continue;
        }
        if (!w.promise->OwnerAlive()) {
            detail::Abandon(*w.promise, true);
            continue;
        }
        bool canceled = w.token.IsCancellationRequested();
        bool ready = canceled;
        if (!ready) {
            try {
                ready = w.ready();
            } catch (const std::exception& e) {
                Log::Exception(e);
                ready = true;
            }
        }
        if (!ready) {
            keep.push_back(std::move(w));
            continue;
        }
        if (canceled && w.canceledOut) *w.canceledOut = true;
        detail::Resume(*w.promise);
    }
    // Keep the order: older waits first, then those added during this stage.
    for (auto& w : _waits) keep.push_back(std::move(w));
    _waits.swap(keep);
}

}  // namespace Engine
