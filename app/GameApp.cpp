#include "app/GameApp.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <SDL.h>

#include "app/ScriptRunner.h"
#include "app/ServiceOverlay.h"
#include "engine/assets/AssetKeys.h"
#include "engine/assets/ContentError.h"
#include "engine/assets/ProjectSettings.h"
#include "engine/assets/SceneLoader.h"
#include "engine/async/Executor.h"
#include "engine/audio/AudioManager.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/framework/AudioVolumeSaving.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/save/SaveStore.h"
#include "engine/ui/UiDrawList.h"
#include "game/ContentTypes.h"
#include "platform/LocalAdSdk.h"
#include "platform/LocalStoreReview.h"
#include "platform/Services.h"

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
    SaveStore::SetDataDirectory(dir);
    return true;
}

#ifndef ONDREL_DEFAULT_CONTENT_ROOT
#define ONDREL_DEFAULT_CONTENT_ROOT "."
#endif

void RegisterContentTypes() { Ondrel::Game::ContentTypes::RegisterAll(); }

// Content root, project settings and the scene. False (with a message) when the content
// cannot be used; a missing game scene is not an error while the game has none.
bool LoadContent(const Options& o, Scene& scene) {
    namespace fs = std::filesystem;
    const fs::path root = o.contentDir.empty() ? fs::path(ONDREL_DEFAULT_CONTENT_ROOT) : fs::path(o.contentDir);
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        std::cerr << "ondrel-game: the content directory '" << root.string() << "' does not exist\n";
        return false;
    }
    AssetKeys::SetContentRoot(fs::absolute(root));
    RegisterContentTypes();
    try {
        if (fs::exists(root / ProjectSettings::DefaultKey)) ProjectSettings::Load();
        const std::string key = o.scene.empty() ? SceneLoader::GameSceneKey : o.scene;
        if (!o.scene.empty() || fs::exists(root / key)) {
            SceneLoader::Load(key, scene);
            Log::Info("scene {0} loaded", key);
        } else {
            Log::Info("no game scene yet ({0}): running an empty scene", key);
        }
    } catch (const std::exception& e) {
        std::cerr << "ondrel-game: " << e.what() << "\n";
        return false;
    }
    return true;
}

// Settings every run starts with: the game's frame pacing.
void ApplyStartSettings() {
    QualitySettings::vSyncCount = 0;
    Application::targetFrameRate = 60;
}

// Draws the scene as it stands and saves it; false (with the reason on stderr) on failure.
bool SaveScreenshot(Scene& scene, Window& window, const std::string& path) {
    scene.System<RenderSystem>().Render();
    try {
        window.Screenshot(path);
    } catch (const std::exception& e) {
        std::cerr << "ondrel-game: " << e.what() << "\n";
        return false;
    }
    Log::Info("screenshot written to {}", path);
    return true;
}

// A scripted session, when --script was given: the run ends when the script does.
struct Session {
    std::optional<ScriptRunner> script;
    Task<bool> task;
    const LogCapture* log = nullptr;
    // Starts the script, if any, once the run loop knows how to draw (window may be null).
    void Begin(Scene& scene, Window* window) {
        if (!script) return;
        ScriptRunner::Hooks hooks;
        hooks.worldToScreen = [](glm::vec3 world) -> std::optional<glm::vec2> {
            Camera* camera = Camera::main();
            if (!camera) return std::nullopt;
            const glm::vec3 p = camera->WorldToScreenPoint(world);
            if (p.z < 0) return std::nullopt;  // behind the camera
            return glm::vec2(p.x, p.y);
        };
        if (window)
            hooks.screenshot = [&scene, window](const std::string& path) {
                return SaveScreenshot(scene, *window, path);
            };
        task = script->Run(scene, *log, std::cout, std::move(hooks));
    }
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

// The outside services' own screens (banner, adverts, review dialog), drawn over the game.
ServiceOverlay& Overlay() {
    static ServiceOverlay overlay(
        dynamic_cast<Ondrel::Platform::LocalAdSdk*>(&Ondrel::Platform::Services::Ads()),
        dynamic_cast<Ondrel::Platform::LocalStoreReview*>(&Ondrel::Platform::Services::StoreReview()));
    return overlay;
}

void AttachRenderer(Scene& scene, bool everyFrame) {
    RenderSystem& render = scene.System<RenderSystem>();
    render.SetUiSource([](Scene& s, UiDrawList& list) {
        BuildUiDrawList(s, list);
        Overlay().Append(list, {static_cast<float>(Screen::width), static_cast<float>(Screen::height)});
    });
    render.enabled = everyFrame;
}

int RunHeadless(Scene& scene, const Options& o, Session& session) {
    Application::isHeadless = true;
    // A screenshot needs drawing: an offscreen context, used once the run is over.
    std::unique_ptr<Window> offscreen;
    if (!o.screenshot.empty() || (session.script && session.script->needsScreenshots())) {
        try {
            WindowOptions wo;
            wo.offscreen = true;
            wo.width = Screen::width;
            wo.height = Screen::height;
            offscreen = Window::Open(wo);
        } catch (const std::exception& e) {
            std::cerr << "ondrel-game: cannot draw the screenshot: " << e.what() << "\n";
            return 1;
        }
        AttachRenderer(scene, false);
    }
    session.Begin(scene, offscreen.get());
    if (!o.frames && !session.script) Log::Info("headless run without --frames: running until quit is asked");
    long frame = 0;
    for (; KeepRunning(o, session, frame); ++frame) scene.Tick(kHeadlessFrame);
    Log::Info("headless run finished after {} frames", frame);
    const int code = session.Finish(frame);
    if (offscreen && !o.screenshot.empty() && !SaveScreenshot(scene, *offscreen, o.screenshot)) return 1;
    return code;
}

int RunWindowed(Scene& scene, const Options& o, Session& session) {
    std::unique_ptr<Window> window;
    try {
        window = Window::Open();
    } catch (const std::exception& e) {
        std::cerr << "ondrel-game: " << e.what() << ". Run with --headless to play without a window.\n";
        return 1;
    }
    window->events += [&scene](const SDL_Event& e) {
        // An advert or dialog on screen takes the pointer; the game sees nothing of it.
        if (Overlay().HandleEvent(e, {static_cast<float>(Screen::width), static_cast<float>(Screen::height)})) return;
        scene.System<InputSystem>().HandleSdlEvent(e);
    };
    AttachRenderer(scene, true);
    session.Begin(scene, window.get());
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    long frame = 0;
    while (KeepRunning(o, session, frame)) {
        const auto start = Clock::now();
        window->PollEvents();
        const float dt = std::chrono::duration<float>(start - last).count();
        last = start;
        scene.Tick(dt);
        window->Present();
        ++frame;
        if (Application::targetFrameRate > 0) {
            const auto budget = std::chrono::duration<double>(1.0 / Application::targetFrameRate);
            const auto spent = Clock::now() - start;
            if (spent < budget) std::this_thread::sleep_for(budget - spent);
        }
    }
    const int code = session.Finish(frame);
    if (!o.screenshot.empty() && !SaveScreenshot(scene, *window, o.screenshot)) return 1;
    return code;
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
    Application::isHeadless = o.headless;
    // The outside services: a missing or bad settings file is reported and ads stay off.
    Ondrel::Platform::Services::StartLocal(o.settings, dataDir);
    AudioManager::Start();
    // The volume settings live in the framework's save slots and come back from slot 1 here.
    AudioVolumeSaving::Register();
    // Worker jobs (content reads): a few threads behind a window; inline in a headless run, so
    // a timed or scripted run loads in the same frames every time.
    std::optional<ThreadPoolExecutor> pool;
    std::optional<Executor::Installed> installed;
    if (!o.headless) installed.emplace(pool.emplace());
    Scene scene;
    ApplyStartSettings();
    session.log = &log;
    int code = 2;
    if (LoadContent(o, scene)) code = o.headless ? RunHeadless(scene, o, session) : RunWindowed(scene, o, session);
    scene.Clear();
    AudioManager::Shutdown();
    return code;
}

}  // namespace Ondrel::App
