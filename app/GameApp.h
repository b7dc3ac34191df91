#pragma once
#include <chrono>
#include <memory>

#include "app/CommandLine.h"

namespace Ondrel::App {

// One run of the game, a frame at a time: Init once, Step while it returns true, Shutdown once.
// A desktop loop calls Step in a `while` loop and paces between the calls; in the browser the
// page's frame callback calls it. Nothing inside a step blocks.
class GameRun {
public:
    explicit GameRun(Options options);
    // Shuts down if that was not done yet.
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // Data directory, services, audio, content, window or offscreen context, worker executor.
    // False when the run cannot start (the reason is on stderr); Shutdown then gives the code.
    bool Init();
    // One frame; false once the run is over (quit asked, the frames given, the script ended).
    bool Step();
    // How long a desktop loop waits before the next step to hold the target frame rate.
    std::chrono::duration<double> TimeToNextFrame() const;
    // Ends the run in order and returns the process exit code: the script's verdict and the last
    // screenshot, then the scene, then the services and their threads, then the worker
    // executor, then the main-thread queue. Later calls return the same code.
    int Shutdown();

private:
    struct State;
    std::unique_ptr<State> _s;
};

// Runs the game with the given options in a desktop loop; returns the process exit code.
int RunGame(const Options& options);

}  // namespace Ondrel::App
