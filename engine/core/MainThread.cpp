/*
 * Passes closures from the threads that post them to the one that drains them, through a single
 * queue behind a single mutex.
 */
#include "engine/core/MainThread.h"

#include "engine/core/Scene.h"

namespace Engine {

namespace {
std::mutex& Mutex() {
    static std::mutex m;
    return m;
}
std::vector<std::function<void()>>& Queue() {
    static std::vector<std::function<void()>> q;
    return q;
}
}  // namespace

void MainThread::Post(std::function<void()> work) {
    std::lock_guard lock(Mutex());
    Queue().push_back(std::move(work));
}

void MainThread::Drain() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(Mutex());
        // The swap empties the queue under the lock but leaves running for later, so a closure may
        // itself call Post without deadlock; that work waits for the next Drain.
        work.swap(Queue());
    }
    for (auto& w : work) Scene::SafeCall(w);
}

void MainThread::Discard() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(Mutex());
        work.swap(Queue());
    }
}

size_t MainThread::pendingCount() {
    std::lock_guard lock(Mutex());
    return Queue().size();
}

}  // namespace Engine
