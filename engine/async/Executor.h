#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine {

// Where worker jobs (Async::RunOnThreadPool) run. The application owns one and installs it for
// as long as it runs; with none installed, jobs run inline, so a load finishes within the frame
// that asks for it and takes the same frames on every machine (tests, tools, the browser).
// Install, Current and Submit are main-thread only.
class Executor {
public:
    virtual ~Executor() = default;
    // Runs `job` now or later, here or on another thread. The job does not throw.
    virtual void Submit(std::function<void()> job) = 0;

    // The installed executor, else the inline one.
    static Executor& Current();

    // Installs an executor while it lives and puts the previous one back after.
    class Installed {
    public:
        explicit Installed(Executor& executor);
        ~Installed();
        Installed(const Installed&) = delete;
        Installed& operator=(const Installed&) = delete;

    private:
        Executor* _previous;
    };
};

// Runs every job at once on the calling thread.
class InlineExecutor final : public Executor {
public:
    void Submit(std::function<void()> job) override { job(); }
};

// Keeps jobs until the frame loop runs them on the main thread, a few per frame, so that a
// long load is spread over frames instead of stalling one (for a loop that must not block).
class FrameSlicedExecutor final : public Executor {
public:
    void Submit(std::function<void()> job) override { _jobs.push_back(std::move(job)); }
    // Runs queued jobs, oldest first, until `budgetSeconds` of wall time are spent (at least
    // one when any waits). Jobs a job submits wait for the next call. Returns how many ran.
    size_t RunFor(double budgetSeconds);
    // Runs every queued job, also those they submit.
    void RunAll();
    size_t pendingCount() const { return _jobs.size(); }

private:
    std::deque<std::function<void()>> _jobs;
};

// A small fixed set of worker threads fed from one queue. Shutdown (also from the destructor)
// lets the jobs already handed over finish, then joins every thread; a job submitted after
// that runs inline.
class ThreadPoolExecutor final : public Executor {
public:
    // A few threads at most: the jobs are content reads, and the frame loop needs a core.
    static unsigned DefaultThreadCount();

    explicit ThreadPoolExecutor(unsigned threads = DefaultThreadCount());
    ~ThreadPoolExecutor() override;
    ThreadPoolExecutor(const ThreadPoolExecutor&) = delete;
    ThreadPoolExecutor& operator=(const ThreadPoolExecutor&) = delete;

    void Submit(std::function<void()> job) override;
    void Shutdown();
    size_t threadCount() const { return _threads.size(); }

private:
    void Work();

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _jobs;
    bool _stopping = false;
    std::vector<std::thread> _threads;
};

}  // namespace Engine
