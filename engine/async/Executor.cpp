/*
 * Runs jobs either from a queue that the caller drains or on worker threads. Submit and the
 * workers share one queue under a mutex and meet at a condition variable; the frame-sliced queue
 * has no lock, so it is filled and drained on one thread.
 */
#include "engine/async/Executor.h"

#include <algorithm>
#include <chrono>

namespace Engine {

namespace {
InlineExecutor inlineExecutor;
Executor* installed = nullptr;
}  // namespace

Executor& Executor::Current() { return installed ? *installed : inlineExecutor; }

Executor::Installed::Installed(Executor& executor) : _previous(installed) { installed = &executor; }
// Nested scopes must end in reverse order, since each puts back the pointer it saw when it began.
Executor::Installed::~Installed() { installed = _previous; }

size_t FrameSlicedExecutor::RunFor(double budgetSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::duration<double>(budgetSeconds);
    // Jobs submitted while these run belong to the next call.
    size_t available = _jobs.size();
    size_t ran = 0;
    while (ran < available && (ran == 0 || Clock::now() < until)) {
        // Taken off the queue before it runs, because the job may itself submit and change the
        // deque.
        std::function<void()> job = std::move(_jobs.front());
        _jobs.pop_front();
        job();
        ++ran;
    }
    return ran;
}

void FrameSlicedExecutor::RunAll() {
    while (!_jobs.empty()) {
        std::function<void()> job = std::move(_jobs.front());
        _jobs.pop_front();
        job();
    }
}

unsigned ThreadPoolExecutor::DefaultThreadCount() {
    const unsigned cores = std::thread::hardware_concurrency();
    // An unknown count of 0 gives 1 thread, 2 cores give 1, and 8 cores give 7, cut to 2.
    return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 2u);
}

ThreadPoolExecutor::ThreadPoolExecutor(unsigned threads) {
    threads = std::max(threads, 1u);
    _threads.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) _threads.emplace_back([this] { Work(); });
}

ThreadPoolExecutor::~ThreadPoolExecutor() { Shutdown(); }

void ThreadPoolExecutor::Submit(std::function<void()> job) {
    {
        std::lock_guard lock(_mutex);
        if (!_stopping) {
            _jobs.push_back(std::move(job));
            _wake.notify_one();
            return;
        }
    }
    // Runs outside the lock, so a late job can submit again without deadlock.
    job();
}

void ThreadPoolExecutor::Shutdown() {
    {
        std::lock_guard lock(_mutex);
        // Set under the mutex so that no worker can miss the wake between its check and its sleep.
        _stopping = true;
    }
    _wake.notify_all();
    for (auto& t : _threads)
        if (t.joinable()) t.join();
}

void ThreadPoolExecutor::Work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            // Jobs handed over before the stop still run, so every one publishes its result.
            if (_jobs.empty()) return;
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        job();
    }
}

}  // namespace Engine
