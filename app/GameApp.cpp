#include "app/GameApp.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <filesystem>
#include <iostream>
#include <optional>
#include <thread>

#include <SDL.h>

#include "app/ScriptRunner.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"

namespace Ondrel::App {

using namespace Engine;

namespace {

constexpr float kHeadlessFrame = 1.0f / 60.0f;

bool PrepareDataDir(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::cerr << "ondrel-game: cannot create the data directory '" << dir << "': " << ec.message() << "\n";
        return false;
    }
    Log::OpenFile((std::filesystem::path(dir) / "ondrel.log").string());
    return true;
}

// Settings every run starts with: the game's frame pacing.
void ApplyStartSettings() {
    QualitySettings::vSyncCount = 0;
    Application::targetFrameRate = 60;
}

// A scripted session, when --script was given: the run ends when the script does.
struct Session {
    std::optional<ScriptRunner> script;
    Task<bool> task;
    bool Running() const { return script && !task.IsCompleted(); }
    // Exit code for the end of the run.
    int Finish(long framesRun) {
        if (!script) return 0;
        if (!task.IsCompleted()) {
            std::cout << "script did not finish within " << framesRun << " frames" << std::endl;
            return 1;
        }
        try {
            return task.Result() ? 0 : 1;
        } catch (const std::exception& e) {
            std::cout << "script stopped: " << e.what() << std::endl;
            return 1;
        }
    }
};

bool KeepRunning(const Options& o, const Session& s, long frame) {
    if (Application::quitRequested()) return false;
    if (o.frames && frame >= *o.frames) return false;
    if (s.script) return s.Running();
    return true;
}

int RunHeadless(Scene& scene, const Options& o, Session& session) {
    Application::isHeadless = true;
    if (!o.frames && !session.script) Log::Info("headless run without --frames: running until quit is asked");
    long frame = 0;
    for (; KeepRunning(o, session, frame); ++frame) scene.Tick(kHeadlessFrame);
    Log::Info("headless run finished after {} frames", frame);
    return session.Finish(frame);
}

int RunWindowed(Scene& scene, const Options& o, Session& session) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "ondrel-game: no display available (" << SDL_GetError()
                  << "). Run with --headless to play without a window.\n";
        return 1;
    }
    // Without X or Wayland, SDL falls back to its offscreen driver: that is no window to play in,
    // unless the offscreen driver was asked for.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        std::cerr << "ondrel-game: no display available (no X11 or Wayland display found). "
                     "Run with --headless to play without a window.\n";
        SDL_Quit();
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Ondrel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Screen::width,
                                          Screen::height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::cerr << "ondrel-game: cannot open a window (" << SDL_GetError()
                  << "). Run with --headless to play without a window.\n";
        SDL_Quit();
        return 1;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, QualitySettings::vSyncCount > 0 ? SDL_RENDERER_PRESENTVSYNC : 0);
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    long frame = 0;
    while (KeepRunning(o, session, frame)) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) Application::Quit();
            if (e.type == SDL_WINDOWEVENT) {
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED: Application::SetPaused(true); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED: Application::SetPaused(false); break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        Screen::width = e.window.data1;
                        Screen::height = e.window.data2;
                        break;
                    default: break;
                }
            }
        }
        const auto now = Clock::now();
        const float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        scene.Tick(dt);
        if (renderer) {
            SDL_SetRenderDrawColor(renderer, 120, 190, 235, 255);
            SDL_RenderClear(renderer);
            SDL_RenderPresent(renderer);
        }
        ++frame;
        if (Application::targetFrameRate > 0) {
            const auto budget = std::chrono::duration<double>(1.0 / Application::targetFrameRate);
            const auto spent = Clock::now() - now;
            if (spent < budget) std::this_thread::sleep_for(budget - spent);
        }
    }
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return session.Finish(frame);
}

}  // namespace

int RunGame(const Options& o) {
    const std::string dataDir = o.dataDir.empty() ? DefaultDataDir() : o.dataDir;
    if (!PrepareDataDir(dataDir)) return 1;
    Session session;
    if (!o.script.empty()) {
        std::string error;
        session.script = ScriptRunner::Load(o.script, error);
        if (!session.script) {
            std::cerr << "ondrel-game: " << error << "\n";
            return 2;
        }
    }
    // Scripts wait for and check log lines from the very start.
    LogCapture log;
    Log::Info("Ondrel {} starting ({})", Application::version(), o.headless ? "headless" : "windowed");
    Scene scene;
    ApplyStartSettings();
    if (session.script) session.task = session.script->Run(scene, log, std::cout, {});
    return o.headless ? RunHeadless(scene, o, session) : RunWindowed(scene, o, session);
}

}  // namespace Ondrel::App
