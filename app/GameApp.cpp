#include "app/GameApp.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <SDL.h>

#include "app/FrameStats.h"
#include "app/ScriptRunner.h"
#include "app/ServiceOverlay.h"
#include "domain/AccountManager.h"
#include "engine/assets/AssetKeys.h"
#include "engine/assets/ContentError.h"
#include "engine/assets/ProjectSettings.h"
#include "engine/assets/SceneLoader.h"
#include "engine/async/Executor.h"
#include "engine/audio/AudioManager.h"
#include "engine/core/Application.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/framework/AudioVolumeSaving.h"
#include "engine/framework/SaveManager.h"
#include "engine/framework/SignalBus.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/save/SaveStore.h"
#include "engine/ui/UiDrawList.h"
#include "game/ContentTypes.h"
#include "game/Game.h"
#include "game/LevelSights.h"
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
// cannot be used, the scene included.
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
        if (!fs::exists(root / key, ec)) {
            // An empty scene would run without a word and end as a success.
            std::cerr << "ondrel-game: there is no scene " << key << " below the content directory '" << root.string()
                      << "'\n";
            return false;
        }
        SceneLoader::Load(key, scene);
        Log::Info("scene {0} loaded", key);
    } catch (const std::exception& e) {
        std::cerr << "ondrel-game: " << e.what() << "\n";
        return false;
    }
    return true;
}

// Settings every run starts with: the game's frame pacing and the screen it stands for.
void ApplyStartSettings(const Options& o) {
    QualitySettings::SetVSyncCount(0);
    Application::SetTargetFrameRate(60);
    SafeInsets insets;
    if (o.insets) insets = {(*o.insets)[0], (*o.insets)[2], (*o.insets)[1], (*o.insets)[3]};
    Screen::SetMetrics(o.windowWidth.value_or(Screen::width()), o.windowHeight.value_or(Screen::height()),
                       o.dpi.value_or(Screen::dpi()), insets);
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
        hooks.sights = [&scene] { return Ondrel::Game::LevelSights(scene); };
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

void AttachRenderer(Scene& scene, ServiceOverlay& overlay, bool everyFrame) {
    RenderSystem& render = scene.System<RenderSystem>();
    render.SetUiSource([&overlay](Scene& s, UiDrawList& list) {
        BuildUiDrawList(s, list);
        overlay.Append(list, {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
    });
    render.enabled = everyFrame;
}

// Content reads off the main thread behind a window; elsewhere inline (see Executor.h), so a
// timed or scripted headless run loads in the same frames every time. The browser gives the
// reads a slice of each frame instead, so a long load never stalls one.
constexpr double kSlicedJobsBudgetSeconds = 0.004;

// SIGTERM or SIGINT: the run ends at the next frame, down the same path as a closed window.
std::atomic<bool> quitSignal{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void OnQuitSignal(int) { quitSignal.store(true); }

// What a pause keeps is kept on quit too: the player record and the settings slot. A phone app
// is paused before it goes, a desktop window is just closed, and a killed process keeps nothing
// it had not written.
void SaveOnQuit() {
    if (auto* accounts = Ondrel::Domain::AccountManager::TryGet()) accounts->Save();
    if (SaveResult saved = SaveManager::SaveNow(1); !saved) Log::Error("the settings were not saved: {}", saved.error);
}

}  // namespace

struct GameRun::State {
    using Clock = std::chrono::steady_clock;

    // The run's clock, screen and app-wide settings, current from the run's start to its end.
    EngineContext context;
    EngineContext::Installed contextInstalled{context};
    Options o;
    Session session;
    // Scripts wait for and check log lines from the very start.
    std::unique_ptr<LogCapture> log;
    std::unique_ptr<Executor> executor;
    FrameSlicedExecutor* sliced = nullptr;
    std::optional<Executor::Installed> installed;
    std::unique_ptr<Scene> scene;
    // The outside services' own screens (banner, adverts, review dialog), drawn over the game.
    std::unique_ptr<ServiceOverlay> overlay;
    // The window, or the offscreen context a headless run draws its screenshots in.
    std::unique_ptr<Window> window;
    std::optional<int> pendingLevel;  // --level, until the game controller can take it
    bool running = false;             // Init succeeded
    bool shutDown = false;
    int code = 2;
    long frame = 0;
    Clock::time_point last{}, frameStart{};
    FrameStats stats;

    // --level N: into level N as soon as the game controller has its car, as choosing the level
    // on the level screen does.
    void StartPendingLevel() {
        for (Ondrel::Game::Game* game : scene->FindObjectsOfType<Ondrel::Game::Game>()) {
            if (!game->car()) return;
            game->currentLevel = *pendingLevel;
            SignalBus::Emit("GameRestart");
            pendingLevel.reset();
            return;
        }
    }

    bool KeepRunning() const {
        if (Application::quitRequested() || quitSignal.load()) return false;
        if (o.frames && frame >= *o.frames) return false;
        if (session.script) return session.Running();
        return true;
    }

    bool OpenHeadless() {
        Application::SetHeadless(true);
        // A screenshot needs drawing: an offscreen context, used once the run is over.
        if (!o.screenshot.empty() || (session.script && session.script->needsScreenshots())) {
            try {
                WindowOptions wo;
                wo.offscreen = true;
                wo.width = Screen::width();
                wo.height = Screen::height();
                window = Window::Open(wo);
            } catch (const std::exception& e) {
                std::cerr << "ondrel-game: cannot draw the screenshot: " << e.what() << "\n";
                code = 1;
                return false;
            }
            AttachRenderer(*scene, *overlay, false);
        }
        session.Begin(*scene, window.get());
        if (!o.frames && !session.script) Log::Info("headless run without --frames: running until quit is asked");
        return true;
    }

    bool OpenWindowed() {
        try {
            WindowOptions wo;
            wo.width = Screen::width();
            wo.height = Screen::height();
            if (o.msaaSamples) wo.msaaSamples = *o.msaaSamples;
            window = Window::Open(wo);
        } catch (const std::exception& e) {
            std::cerr << "ondrel-game: " << e.what() << ". Run with --headless to play without a window.\n";
            code = 1;
            return false;
        }
        window->events += [this](const SDL_Event& e) {
            // An advert or dialog on screen takes the pointer; the game sees nothing of it.
            if (overlay->HandleEvent(e, {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}))
                return;
            scene->System<InputSystem>().HandleSdlEvent(e);
        };
        AttachRenderer(*scene, *overlay, true);
        session.Begin(*scene, window.get());
        last = Clock::now();
        return true;
    }
};

GameRun::GameRun(Options options) : _s(std::make_unique<State>()) { _s->o = std::move(options); }

GameRun::~GameRun() { Shutdown(); }

bool GameRun::Init() {
    State& s = *_s;
    const Options& o = s.o;
    const std::string dataDir = o.dataDir.empty() ? DefaultDataDir() : o.dataDir;
    if (!PrepareDataDir(dataDir)) {
        s.code = 1;
        return false;
    }
    if (!o.script.empty()) {
        std::string error;
        s.session.script = ScriptRunner::Load(o.script, error);
        if (!s.session.script) {
            std::cerr << "ondrel-game: " << error << "\n";
            s.code = 2;
            return false;
        }
    }
    s.log = std::make_unique<LogCapture>();
    s.session.log = s.log.get();
    quitSignal.store(false);
    std::signal(SIGTERM, OnQuitSignal);
    std::signal(SIGINT, OnQuitSignal);
    Log::Info("Ondrel {} starting ({})", Application::version(), o.headless ? "headless" : "windowed");
    Application::SetHeadless(o.headless);
    // The outside services: a missing or bad settings file is reported and ads stay off.
    Ondrel::Platform::Services::StartLocal(o.settings, dataDir);
    AudioManager::Start();
    // The volume settings live in the framework's save slots and come back from slot 1 here.
    AudioVolumeSaving::Register();
#ifdef __EMSCRIPTEN__
    auto sliced = std::make_unique<FrameSlicedExecutor>();
    s.sliced = sliced.get();
    s.executor = std::move(sliced);
#else
    if (!o.headless) s.executor = std::make_unique<ThreadPoolExecutor>();
#endif
    if (s.executor) s.installed.emplace(*s.executor);
    s.scene = std::make_unique<Scene>();
    s.overlay = std::make_unique<ServiceOverlay>(
        dynamic_cast<Ondrel::Platform::LocalAdSdk*>(&Ondrel::Platform::Services::Ads()),
        dynamic_cast<Ondrel::Platform::LocalStoreReview*>(&Ondrel::Platform::Services::StoreReview()));
    ApplyStartSettings(o);
    s.code = 2;
    if (!LoadContent(o, *s.scene)) return false;
    s.pendingLevel = o.level;
    if (!(o.headless ? s.OpenHeadless() : s.OpenWindowed())) return false;
    s.running = true;
    return true;
}

bool GameRun::Step() {
    State& s = *_s;
    if (!s.running || !s.KeepRunning()) return false;
    const State::Clock::time_point begin = State::Clock::now();
    if (s.sliced) s.sliced->RunFor(kSlicedJobsBudgetSeconds);
    if (s.o.headless) {
        s.scene->Tick(kHeadlessFrame);
    } else {
        s.frameStart = begin;
        s.window->PollEvents();
        const float dt = std::chrono::duration<float>(s.frameStart - s.last).count();
        s.last = s.frameStart;
        s.scene->Tick(dt);
        s.window->Present();
    }
    if (s.o.stats) s.stats.Add(std::chrono::duration<double>(State::Clock::now() - begin).count());
    ++s.frame;
    if (s.pendingLevel) s.StartPendingLevel();
    return s.KeepRunning();
}

std::chrono::duration<double> GameRun::TimeToNextFrame() const {
    const State& s = *_s;
    if (s.o.headless || Application::targetFrameRate() <= 0) return std::chrono::duration<double>::zero();
    const auto budget = std::chrono::duration<double>(1.0 / Application::targetFrameRate());
    const std::chrono::duration<double> spent = State::Clock::now() - s.frameStart;
    return spent < budget ? budget - spent : std::chrono::duration<double>::zero();
}

int GameRun::Shutdown() {
    State& s = *_s;
    if (s.shutDown) return s.code;
    s.shutDown = true;
    if (s.running) {
        SaveOnQuit();
        if (s.o.headless) Log::Info("headless run finished after {} frames", s.frame);
        if (s.o.stats) {
            std::cout << "ondrel-game: " << s.stats.Summary() << std::endl;
            if (s.window && s.scene)
                std::cout << "ondrel-game: last frame drawn: " << s.scene->System<RenderSystem>().stats().Summary()
                          << std::endl;
        }
        s.code = s.session.Finish(s.frame);
        if (s.window && !s.o.screenshot.empty() && !SaveScreenshot(*s.scene, *s.window, s.o.screenshot)) s.code = 1;
        s.running = false;
    }
    s.window.reset();
    if (s.scene) s.scene->Clear();
    AudioManager::Shutdown();
    s.scene.reset();
    s.session = {};
    s.overlay.reset();
    // The services go first, each thread of theirs joined, so nothing posts to the main thread
    // any more; then the worker jobs finish and their threads are joined; then what they posted
    // and no frame will run is dropped.
    Ondrel::Platform::Services::Reset();
    if (auto* pool = dynamic_cast<ThreadPoolExecutor*>(s.executor.get())) pool->Shutdown();
    if (s.sliced) s.sliced->RunAll();
    s.installed.reset();
    s.executor.reset();
    s.sliced = nullptr;
    MainThread::Discard();
    Log::Info("Ondrel stopped");
    s.log.reset();
    return s.code;
}

int RunGame(const Options& o) {
    GameRun run(o);
    if (run.Init())
        while (run.Step()) std::this_thread::sleep_for(run.TimeToNextFrame());
    return run.Shutdown();
}

}  // namespace Ondrel::App
