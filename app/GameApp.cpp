#include "app/GameApp.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <filesystem>
#include <iostream>
#include <thread>

#include <SDL.h>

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

int RunHeadless(Scene& scene, const Options& o) {
    Application::isHeadless = true;
    const long frames = o.frames.value_or(0);
    if (!o.frames) Log::Info("headless run without --frames: running until quit is asked");
    for (long i = 0; (!o.frames || i < frames) && !Application::quitRequested(); ++i) scene.Tick(kHeadlessFrame);
    Log::Info("headless run finished after {} frames", Time::frameCount);
    return 0;
}

int RunWindowed(Scene& scene, const Options& o) {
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
    while (!Application::quitRequested() && (!o.frames || frame < *o.frames)) {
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
    return 0;
}

}  // namespace

int RunGame(const Options& o) {
    const std::string dataDir = o.dataDir.empty() ? DefaultDataDir() : o.dataDir;
    if (!PrepareDataDir(dataDir)) return 1;
    Log::Info("Ondrel {} starting ({})", Application::version(), o.headless ? "headless" : "windowed");
    Scene scene;
    ApplyStartSettings();
    return o.headless ? RunHeadless(scene, o) : RunWindowed(scene, o);
}

}  // namespace Ondrel::App
