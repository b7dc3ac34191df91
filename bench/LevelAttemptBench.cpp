#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/StoredSolution.h"
#include "tools/levels/LevelReplay.h"
#include "tools/levels/Solution.h"

extern char** environ;

using Ondrel::Tools::LevelReplay;
using Ondrel::Tools::ReplayResult;
using Ondrel::Tools::Solution;

namespace {

// The attempt's own clock (what the level's timer reads when the car gets there) over the wall
// time it took: how many times faster than real time attempts play.
void ReportRealTimeMultiple(benchmark::State& state, double gameSeconds, double wallSeconds) {
    state.counters["gameS"] = gameSeconds;
    state.counters["xRealTime"] =
        wallSeconds > 0.0 ? gameSeconds * static_cast<double>(state.iterations()) / wallSeconds : 0.0;
}

// One whole attempt through the game in a process that has played before: a fresh engine and
// record, the game scene, the level coming into play, the placing of every piece of the stored
// line, the drive and the win. The figure the analyser and the one-process level check play at
// (they also leave out the save store's disk flushes for their throwaway records; this does not).
void BM_LevelAttempt(benchmark::State& state) {
    Solution solution;
    if (!Ondrel::Bench::LoadStoredSolution(state, static_cast<int>(state.range(0)), solution)) return;
    const LevelReplay replay(ONDREL_BENCH_CONTENT_ROOT);
    replay.Run(solution);  // the first attempt of a process also reads every file
    double gameSeconds = 0.0, wallSeconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const ReplayResult r = replay.Run(solution);
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!r.problem.empty() || !r.won) {
            state.SkipWithError(r.problem.empty() ? "the stored line did not win" : r.problem.c_str());
            return;
        }
        gameSeconds = r.seconds;
    }
    ReportRealTimeMultiple(state, gameSeconds, wallSeconds);
}
BENCHMARK(BM_LevelAttempt)->ArgName("level")->Arg(0)->Arg(11)->Arg(34)->Unit(benchmark::kMillisecond);

// `ondrel-levels check --level N` as its own process, from the start of the process to its exit:
// loading and binding the program and its libraries, the content, the attempt and the way out.
void BM_LevelCheckProcess(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    Solution solution;
    if (!Ondrel::Bench::LoadStoredSolution(state, level, solution)) return;
    const ReplayResult r = LevelReplay(ONDREL_BENCH_CONTENT_ROOT).Run(solution);
    if (!r.problem.empty() || !r.won) {
        state.SkipWithError(r.problem.empty() ? "the stored line did not win" : r.problem.c_str());
        return;
    }
    const std::string levelText = std::to_string(level);
    std::vector<std::string> args{ONDREL_BENCH_LEVELS_TOOL, "check", "--level", levelText, "--content",
                                  ONDREL_BENCH_CONTENT_ROOT};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    double wallSeconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        int status = 0;
        const bool ran =
            posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) == 0 && waitpid(pid, &status, 0) == pid;
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!ran || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the level check did not pass");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&quiet);
    ReportRealTimeMultiple(state, r.seconds, wallSeconds);
}
BENCHMARK(BM_LevelCheckProcess)->ArgName("level")->Arg(0)->Arg(11)->Arg(34)->Unit(benchmark::kMillisecond);

}  // namespace
