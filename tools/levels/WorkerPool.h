#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "tools/levels/Attempt.h"

namespace Ondrel::Tools {

// Plays attempts side by side, one worker process per job, each with its own engine (the engine
// keeps its state in the process, so threads could not share one). Workers are forked when the
// pool is made, before this process has set any engine up, and take one attempt at a time, so a
// slow attempt holds up no other. An attempt's outcome depends only on the attempt, so a batch
// gives the same outcomes for any number of workers.
class WorkerPool {
public:
    WorkerPool(std::filesystem::path contentRoot, int jobs);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Outcomes in the order of the attempts. A worker that dies is reported in its attempt's
    // outcome (as a problem) and replaced.
    std::vector<Outcome> Run(const std::vector<Attempt>& attempts);

    int jobs() const { return static_cast<int>(_workers.size()); }
    // Attempts played, and the wall time spent in Run.
    long played() const { return _played; }
    double seconds() const { return _seconds; }

    // The number of cores, for the default job count.
    static int Cores();

private:
    struct Worker {
        int pid = -1;
        int toWorker = -1;
        int fromWorker = -1;
        std::string pending;  // bytes read past the last full line
        long attempt = -1;    // the attempt it plays, or -1 when idle
    };
    void Start(Worker& w);
    void Stop(Worker& w);

    std::filesystem::path _contentRoot;
    std::vector<Worker> _workers;
    long _played = 0;
    double _seconds = 0.0;
};

}  // namespace Ondrel::Tools
