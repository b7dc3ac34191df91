/*
 * Plays batches of attempts on forked processes, each joined to the parent by two pipes that carry
 * one line of text per attempt and per outcome. Run gives every worker an attempt, polls for
 * answers and hands the next attempt to whichever worker has answered. The index kept in the
 * worker ties its answer to the right slot of the result. Stop and Start serve both the pool's own
 * lifetime and the replacement of a lost worker during a batch.
 */
#include "tools/levels/WorkerPool.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace Ondrel::Tools {

namespace {

// A pipe may take only part of the text, or a signal may interrupt the write, so it goes on from
// where it stopped. With SIGPIPE ignored, a reader that has gone shows up as false.
bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Reads one line from fd into `line`, keeping what follows in `pending`; false at the end.
bool ReadLine(int fd, std::string& pending, std::string& line) {
    // The pending text is searched before reading, since an earlier read may already have brought
    // the whole next line and another read could block. A last line without a newline is dropped.
    for (;;) {
        const size_t nl = pending.find('\n');
        if (nl != std::string::npos) {
            line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            return true;
        }
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        pending.append(buffer, static_cast<size_t>(n));
    }
}

// A worker's life: attempts in, outcomes out, one line each, until its input closes.
[[noreturn]] void Serve(const std::filesystem::path& contentRoot, int in, int out) {
    std::string pending, line;
    while (ReadLine(in, pending, line)) {
        Outcome o;
        try {
            o = Play(contentRoot, AttemptFromLine(line));
        } catch (const std::exception& e) {
            // A failure is sent back as an outcome, so the worker lives on and the parent still
            // gets one line for its attempt.
            o.problem = std::string("the worker could not play it: ") + e.what();
        }
        if (!WriteAll(out, ToLine(o) + "\n")) break;
    }
    // Leaves without running exit handlers or flushing the output buffers copied from the parent,
    // which could otherwise be printed twice.
    _exit(0);
}

}  // namespace

int WorkerPool::Cores() {
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
}

WorkerPool::WorkerPool(std::filesystem::path contentRoot, int jobs) : _contentRoot(std::move(contentRoot)) {
    // A worker gone is seen as the end of its output, not as a signal that ends this process.
    signal(SIGPIPE, SIG_IGN);
    // The vector gets its full size before any worker starts, because Start walks through it and
    // tells workers apart by address.
    _workers.resize(static_cast<size_t>(std::max(1, jobs)));
    for (Worker& w : _workers) Start(w);
}

WorkerPool::~WorkerPool() {
    for (Worker& w : _workers) Stop(w);
}

void WorkerPool::Start(Worker& w) {
    int down[2], up[2];
    if (pipe(down) != 0 || pipe(up) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        close(down[1]);
        close(up[0]);
        // The other workers' pipes are theirs: holding them open would keep them from ending.
        for (const Worker& other : _workers)
            if (&other != &w && other.pid > 0) {
                close(other.toWorker);
                close(other.fromWorker);
            }
        Serve(_contentRoot, down[0], up[1]);
    }
    // The parent must let go of the child's ends: while it held the write end of up itself, a dead
    // worker's output would never come to an end.
    close(down[0]);
    close(up[1]);
    w.pid = pid;
    w.toWorker = down[1];
    w.fromWorker = up[0];
    w.pending.clear();
    w.attempt = -1;
}

void WorkerPool::Stop(Worker& w) {
    if (w.pid <= 0) return;
    // Closing comes before waiting: the worker leaves its loop when its input ends, so the other
    // order would wait for a process that is itself waiting.
    close(w.toWorker);
    close(w.fromWorker);
    int status = 0;
    waitpid(w.pid, &status, 0);
    w.pid = -1;
}

std::vector<Outcome> WorkerPool::Run(const std::vector<Attempt>& attempts) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<Outcome> outcomes(attempts.size());
    size_t next = 0, done = 0;
    const auto give = [&](Worker& w) {
        if (next >= attempts.size()) return;
        w.attempt = static_cast<long>(next);
        if (!WriteAll(w.toWorker, ToLine(attempts[next]) + "\n")) {
            outcomes[next].problem = "the worker did not take the attempt";
            ++done;
            Stop(w);
            Start(w);
        }
        ++next;
    };
    for (Worker& w : _workers) give(w);
    std::vector<pollfd> fds(_workers.size());
    while (done < attempts.size()) {
        for (size_t i = 0; i < _workers.size(); ++i) fds[i] = {_workers[i].fromWorker, POLLIN, 0};
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
        }
        for (size_t i = 0; i < _workers.size(); ++i) {
            Worker& w = _workers[i];
            // A hang-up or error counts as an answer too; ReadLine then finds the end of the
            // output and the worker is replaced.
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)) || w.attempt < 0) continue;
            std::string line;
            const long index = w.attempt;
            w.attempt = -1;
            if (ReadLine(w.fromWorker, w.pending, line)) {
                try {
                    outcomes[static_cast<size_t>(index)] = OutcomeFromLine(line);
                } catch (const std::exception& e) {
                    outcomes[static_cast<size_t>(index)].problem = std::string("unreadable outcome: ") + e.what();
                }
            } else {
                // The attempt is not played again; its slot keeps this problem and the batch goes
                // on.
                outcomes[static_cast<size_t>(index)].problem = "the worker died playing it";
                Stop(w);
                Start(w);
            }
            ++done;
            ++_played;
            give(w);
        }
    }
    _seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return outcomes;
}

}  // namespace Ondrel::Tools
