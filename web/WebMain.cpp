// The game in a browser page. The page (web/page/ondrel-page.js) mounts the browser's storage
// first; once the saved files are read back it calls ondrel_start, which starts the run and hands
// its frame step to the browser's animation loop. Nothing here blocks: the page has one thread
// and must return to the browser after every frame.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include <SDL.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/DynamicResolution.h"
#include "app/FrameStats.h"
#include "app/GameApp.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/save/SaveStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameLevel.h"

using namespace Engine;

namespace {

struct Page {
    std::unique_ptr<Ondrel::App::GameRun> run;
    double pixelRatioCap = 2.0;
    double cssPixelsPerInch = 96;
    // Fewer canvas pixels while the frames come late (?dynres=0 keeps the full pixel ratio), down
    // to the floor the page gives at the start.
    bool dynamicResolution = true;
    Ondrel::App::DynamicResolution resolution;
    double lastFrameStart = 0;
    // Frame statistics for the page and its tests: frames run and the time spent in them.
    long frames = 0;
    double busyMs = 0;
    // ?stats: the last second's frames, logged and shown over the game once a second.
    bool stats = false;
    Ondrel::App::FrameStats statsWork, statsIntervals;
    const PhysicsWorld* statsWorld = nullptr;
    double statsPhysicsSeconds = 0;
    double statsSince = 0;
    // Presses and releases the game's input took, for the test that a touch counts once.
    long presses = 0, releases = 0, taps = 0;
    Subscription pressed, released;
};

Page page;

// Canvas pixels per CSS pixel: the device's, capped, times the dynamic resolution's scale.
double PixelRatio() {
    const double ratio = std::min(emscripten_get_device_pixel_ratio(), page.pixelRatioCap);
    return page.dynamicResolution ? ratio * page.resolution.scale() : ratio;
}

// The canvas's drawing buffer at its size on the page times the pixel ratio.
glm::ivec2 CanvasPixels() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    const double ratio = PixelRatio();
    return {std::max(1, static_cast<int>(std::lround(cssW * ratio))),
            std::max(1, static_cast<int>(std::lround(cssH * ratio)))};
}

bool FingerHeld() {
    InputSystem* input = InputSystem::Current();
    if (!input) return false;
    const auto& fingers = input->fingers();
    return std::any_of(fingers.begin(), fingers.end(), [](const Finger* f) { return f && f->isDown; });
}

// The page's size changes (a turned phone, a resized window) or the resolution does: the canvas
// follows, and the density with it, so the interface keeps its size on the screen.
void FitCanvas() {
    Window* window = Window::Current();
    if (!window) return;
    const glm::ivec2 size = CanvasPixels();
    if (size.x == Screen::width() && size.y == Screen::height()) return;
    // A new resolution waits for the fingers to lift: the camera frames the new size one step
    // late, so a piece under a finger would jump for a frame, and may be let go there. The page's
    // own size (a turned phone) is taken at once.
    const bool sameShape = std::abs(static_cast<double>(size.x) / size.y -
                                    static_cast<double>(Screen::width()) / std::max(1, Screen::height())) < 0.01;
    if (sameShape && FingerHeld()) return;
    const float dpi = static_cast<float>(page.cssPixelsPerInch * PixelRatio());
    const float k = Screen::dpi() > 0 ? dpi / Screen::dpi() : 1.0f;
    const SafeInsets in = Screen::safeInsets();
    SDL_SetWindowSize(window->handle(), size.x, size.y);
    Screen::SetMetrics(size.x, size.y, dpi, {in.left * k, in.right * k, in.top * k, in.bottom * k});
}

// What the last frame drew, for the stats line.
std::string RenderLine() {
    Scene* scene = Scene::Active();
    return scene ? scene->System<RenderSystem>().stats().Summary() : std::string("nothing drawn");
}

// The physics steps' share of the game's work per frame since the last call (a level's world
// comes and goes with the level, so a new one starts the count afresh).
double PhysicsMsPerFrame(long frames) {
    Scene* scene = Scene::Active();
    const PhysicsWorld* world = scene ? scene->FindSystem<PhysicsWorld>() : nullptr;
    const double total = world ? world->stepSeconds() : 0.0;
    const bool same = world == page.statsWorld && total >= page.statsPhysicsSeconds;
    const double spent = same ? total - page.statsPhysicsSeconds : total;
    page.statsWorld = world;
    page.statsPhysicsSeconds = total;
    return frames > 0 ? spent * 1000.0 / static_cast<double>(frames) : 0.0;
}

void ReportStats(double now) {
    using Ondrel::App::FrameStats;
    const double seconds = (now - page.statsSince) / 1000.0;
    const FrameStats& w = page.statsWork;
    const FrameStats& i = page.statsIntervals;
    const std::string line = fmt::format(
        "frame stats: {:.1f} fps, frames {}, interval mean {:.1f} ms, p95 {:.1f} ms, worst {:.1f} ms; game's work "
        "mean {:.2f} ms, p95 {:.2f} ms, worst {:.2f} ms, physics {:.2f} ms of it; canvas {}x{} (pixel ratio {:.2f}); "
        "{}",
        static_cast<double>(i.frames()) / seconds, w.frames(), i.MeanMs(), i.PercentileMs(95), i.WorstMs(), w.MeanMs(),
        w.PercentileMs(95), w.WorstMs(), PhysicsMsPerFrame(w.frames()), Screen::width(), Screen::height(), PixelRatio(),
        RenderLine());
    Log::Info("{}", line);
    EM_ASM({ Ondrel.showStats(UTF8ToString($0)); }, line.c_str());
    page.statsWork = {};
    page.statsIntervals = {};
    page.statsSince = now;
}

void Frame() {
    const double start = emscripten_get_now();
    const double interval = page.lastFrameStart > 0 ? (start - page.lastFrameStart) / 1000.0 : 0;
    page.lastFrameStart = start;
    if (page.dynamicResolution && interval > 0) page.resolution.AddFrame(interval);
    FitCanvas();
    if (!page.run->Step()) {
        emscripten_cancel_main_loop();
        page.run->Shutdown();
        EM_ASM({ Ondrel.fatal("The game has stopped. Reload the page to play again."); });
        return;
    }
    const double end = emscripten_get_now();
    ++page.frames;
    page.busyMs += end - start;
    if (page.stats) {
        page.statsWork.Add((end - start) / 1000.0);
        if (interval > 0) page.statsIntervals.Add(interval);
        if (end - page.statsSince >= 1000.0) ReportStats(end);
    }
}

// A UI object by its path in the scene, as Scene::Find has it, where "name[N]" picks the N-th
// child of that name (from 0) among repeated ones, such as the level selection's items.
GameObject* FindPath(const Scene& scene, const std::string& path) {
    if (path.find('[') == std::string::npos) return scene.Find(path);
    size_t at = 0;
    Transform* t = nullptr;
    while (at <= path.size()) {
        const size_t slash = std::min(path.find('/', at), path.size());
        std::string name = path.substr(at, slash - at);
        long index = 0;
        if (const size_t open = name.find('['); open != std::string::npos && name.back() == ']') {
            index = std::strtol(name.c_str() + open + 1, nullptr, 10);
            name.resize(open);
        }
        const std::vector<Transform*>& among = t ? t->children() : scene.rootTransforms();
        Transform* next = nullptr;
        for (Transform* c : among)
            if (c->gameObject()->name() == name && index-- == 0) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
        at = slash + 1;
    }
    return t ? t->gameObject() : nullptr;
}

std::string& Answer() {
    static std::string answer;
    return answer;
}

const char* Reply(const nlohmann::json& j) {
    Answer() = j.dump();
    return Answer().c_str();
}

}  // namespace

extern "C" {

// Called by the page once the saved files are read back from the browser's storage (or when
// storage is refused: then nothing is kept past this visit, and the page says so).
EMSCRIPTEN_KEEPALIVE void ondrel_start(int storageKept) {
    if (page.run) return;
    if (!storageKept) Log::Warning("browser storage is not available: progress lasts until the page is closed");
    // The browser already sends touches as fingers; mouse copies of them would be a second press.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    page.pixelRatioCap = EM_ASM_DOUBLE({ return Ondrel.pixelRatioCap(); });
    page.dynamicResolution = EM_ASM_INT({ return Ondrel.dynamicResolution() ? 1 : 0; }) != 0;
    // The floor is in canvas pixels per CSS pixel, whatever the device's ratio: below one the
    // browser scales the picture up, which a phone's player takes over frames that come late.
    {
        const double floor = EM_ASM_DOUBLE({ return Ondrel.minPixelRatio(); });
        const double full = std::min(emscripten_get_device_pixel_ratio(), page.pixelRatioCap);
        Ondrel::App::DynamicResolution::Settings s;
        s.minScale = std::clamp(floor / full, 0.05, 1.0);
        page.resolution = Ondrel::App::DynamicResolution(s);
    }
    page.stats = EM_ASM_INT({ return Ondrel.statsShown() ? 1 : 0; }) != 0;
    // A CSS pixel is a fixed angle of view: about 1/160 inch on a phone, 1/96 on a desktop.
    page.cssPixelsPerInch = EM_ASM_DOUBLE({ return Ondrel.cssPixelsPerInch(); });

    Ondrel::App::Options o;
    o.dataDir = "/data";
    o.contentDir = "/content";
    o.settings = "/content/config/web-services.json";
    const glm::ivec2 size = CanvasPixels();
    o.windowWidth = size.x;
    o.windowHeight = size.y;
    o.dpi = static_cast<float>(page.cssPixelsPerInch * PixelRatio());
    o.msaaSamples = EM_ASM_INT({ return Ondrel.msaaSamples(); });
    page.run = std::make_unique<Ondrel::App::GameRun>(o);
    if (!page.run->Init()) {
        page.run->Shutdown();
        EM_ASM({ Ondrel.fatal("The game could not start here; the browser console says why."); });
        return;
    }
    // Each committed save is copied to the browser's storage at once (the page coalesces them).
    SaveStore::SetWrittenHook([] { EM_ASM({ Ondrel.persist(); }); });
    // The shadow map's texels (?shadows=N): a cost of every frame in which something moves,
    // whatever the canvas's size.
    if (const int texels = EM_ASM_INT({ return Ondrel.shadowTexels(); }); texels > 0)
        RenderSettings::Current().shadowResolution = texels;
    // The browser paces the frames (its animation loop, at the display's rate).
    QualitySettings::SetVSyncCount(1);
    EM_ASM({ Ondrel.started(); });
    page.pressed = InputSystem::onFingerDown().Subscribe([](Finger&) { ++page.presses; });
    page.released = InputSystem::onFingerUp().Subscribe([](Finger& f) {
        ++page.releases;
        page.taps += f.tapped;
    });
    page.statsSince = emscripten_get_now();
    emscripten_set_main_loop(Frame, 0, 0);
}

// The page hidden (another app, the lock screen, a closing tab) pauses the game, which saves;
// shown again, it resumes.
EMSCRIPTEN_KEEPALIVE void ondrel_set_hidden(int hidden) {
    if (!page.run || !Window::Current()) return;
    if (Application::isPaused() != (hidden != 0)) Application::SetPaused(hidden != 0);
}

// The page's window onto the game, for its tests. Answers are JSON text, valid until the next
// call; screen points are canvas pixels from the bottom left, as the game's input has them.
EMSCRIPTEN_KEEPALIVE const char* ondrel_ui(const char* path) {
    nlohmann::json j;
    Scene* scene = Scene::Active();
    GameObject* go = scene ? FindPath(*scene, path) : nullptr;
    if (!go) return Reply({{"error", fmt::format("no object at \"{}\"", path)}});
    j["active"] = go->activeInHierarchy();
    if (auto* rt = go->GetComponent<RectTransform>()) {
        const glm::vec4 r = rt->screenRect();
        j["rect"] = {r.x, r.y, r.z, r.w};
    }
    if (auto* text = go->GetComponent<Text>()) j["text"] = text->text();
    nlohmann::json children = nlohmann::json::array();
    for (Transform* c : go->transform()->children()) children.push_back(c->gameObject()->name());
    j["children"] = std::move(children);
    return Reply(j);
}

EMSCRIPTEN_KEEPALIVE const char* ondrel_world_to_screen(float x, float y, float z) {
    Camera* camera = Camera::main();
    if (!camera) return Reply({{"error", "no camera"}});
    const glm::vec3 p = camera->WorldToScreenPoint({x, y, z});
    if (p.z < 0) return Reply({{"error", "behind the camera"}});
    nlohmann::json j = {{"point", {p.x, p.y}}};
    // A piece rides this far above the finger that drags it, on the board in play.
    Scene* scene = Scene::Active();
    if (auto* board = scene ? scene->FindObjectOfType<Ondrel::Game::GameLevel>() : nullptr)
        j["holdAbove"] = board->HoldAbovePixels();
    return Reply(j);
}

EMSCRIPTEN_KEEPALIVE const char* ondrel_stats() {
    return Reply({{"frames", page.frames},
                  {"busyMs", page.busyMs},
                  {"width", Screen::width()},
                  {"height", Screen::height()},
                  {"pixelRatio", PixelRatio()},
                  {"presses", page.presses},
                  {"releases", page.releases},
                  {"taps", page.taps},
                  {"paused", Application::isPaused()}});
}

}  // extern "C"

int main() {
    // The page mounts the storage and calls ondrel_start when it is read; main returns at once
    // and the runtime stays for the frames to come.
    EM_ASM({ Ondrel.mountStorage(); });
    return 0;
}
