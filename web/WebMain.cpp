// The game in a browser page. The page (web/page/ondrel-page.js) mounts the browser's storage
// first; once the saved files are read back it calls ondrel_start, which starts the run and hands
// its frame step to the browser's animation loop. Nothing here blocks: the page has one thread
// and must return to the browser after every frame.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <SDL.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Window.h"
#include "engine/save/SaveStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace Engine;

namespace {

struct Page {
    std::unique_ptr<Ondrel::App::GameRun> run;
    double pixelRatioCap = 2.0;
    // Frame statistics for the page and its tests: frames run and the time spent in them.
    long frames = 0;
    double busyMs = 0;
};

Page page;

// The canvas's drawing buffer at its size on the page times the capped pixel ratio.
glm::ivec2 CanvasPixels() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    const double ratio = std::min(emscripten_get_device_pixel_ratio(), page.pixelRatioCap);
    return {std::max(1, static_cast<int>(std::lround(cssW * ratio))),
            std::max(1, static_cast<int>(std::lround(cssH * ratio)))};
}

// The page's size changes (a turned phone, a resized window): the canvas follows.
void FitCanvas() {
    Window* window = Window::Current();
    if (!window) return;
    const glm::ivec2 size = CanvasPixels();
    if (size.x != Screen::width() || size.y != Screen::height()) SDL_SetWindowSize(window->handle(), size.x, size.y);
}

void Frame() {
    const double start = emscripten_get_now();
    FitCanvas();
    if (!page.run->Step()) {
        emscripten_cancel_main_loop();
        page.run->Shutdown();
        EM_ASM({ Ondrel.fatal("The game has stopped. Reload the page to play again."); });
        return;
    }
    ++page.frames;
    page.busyMs += emscripten_get_now() - start;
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

    Ondrel::App::Options o;
    o.dataDir = "/data";
    o.contentDir = "/content";
    o.settings = "/content/config/web-services.json";
    const glm::ivec2 size = CanvasPixels();
    o.windowWidth = size.x;
    o.windowHeight = size.y;
    // A CSS pixel is a fixed angle of view: about 1/160 inch on a phone, 1/96 on a desktop.
    o.dpi = static_cast<float>(EM_ASM_DOUBLE({ return Ondrel.cssPixelsPerInch(); }) *
                               std::min(emscripten_get_device_pixel_ratio(), page.pixelRatioCap));
    o.msaaSamples = EM_ASM_INT({ return Ondrel.msaaSamples(); });
    page.run = std::make_unique<Ondrel::App::GameRun>(o);
    if (!page.run->Init()) {
        page.run->Shutdown();
        EM_ASM({ Ondrel.fatal("The game could not start here; the browser console says why."); });
        return;
    }
    // Each committed save is copied to the browser's storage at once (the page coalesces them).
    SaveStore::SetWrittenHook([] { EM_ASM({ Ondrel.persist(); }); });
    // The browser paces the frames (its animation loop, at the display's rate).
    QualitySettings::SetVSyncCount(1);
    EM_ASM({ Ondrel.started(); });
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
    GameObject* go = scene ? scene->Find(path) : nullptr;
    if (!go) return Reply({{"error", fmt::format("no object at \"{}\"", path)}});
    j["active"] = go->activeInHierarchy();
    if (auto* rt = go->GetComponent<RectTransform>()) {
        const glm::vec4 r = rt->screenRect();
        j["rect"] = {r.x, r.y, r.z, r.w};
    }
    if (auto* text = go->GetComponent<Text>()) j["text"] = text->text();
    return Reply(j);
}

EMSCRIPTEN_KEEPALIVE const char* ondrel_world_to_screen(float x, float y, float z) {
    Camera* camera = Camera::main();
    if (!camera) return Reply({{"error", "no camera"}});
    const glm::vec3 p = camera->WorldToScreenPoint({x, y, z});
    if (p.z < 0) return Reply({{"error", "behind the camera"}});
    return Reply({{"point", {p.x, p.y}}});
}

EMSCRIPTEN_KEEPALIVE const char* ondrel_stats() {
    return Reply({{"frames", page.frames},
                  {"busyMs", page.busyMs},
                  {"width", Screen::width()},
                  {"height", Screen::height()},
                  {"paused", Application::isPaused()}});
}

}  // extern "C"

int main() {
    // The page mounts the storage and calls ondrel_start when it is read; main returns at once
    // and the runtime stays for the frames to come.
    EM_ASM({ Ondrel.mountStorage(); });
    return 0;
}
