/*
 * Opens the single SDL window with an OpenGL ES 3.0 context, feeds its events to the application
 * and reads its pixels back. Open starts the video driver, tries for a context with and then
 * without multisampling, and registers the window as the current one; failures throw after SDL
 * video is shut down again. While it runs, PollEvents turns window events into pause, quit and
 * Screen size changes and passes every event on, and Present shows the frame. The destructor
 * announces the end of the context while it is still usable, then takes everything down.
 */
#include "engine/render/Window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <SDL_image.h>
#include <fmt/format.h>
#include "engine/render/Gl.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"

namespace Engine {

namespace {

// Must run before SDL_CreateWindow, because the window's pixel format is chosen from these values.
// The reset drops what an earlier attempt set.
void SetContextAttributes(int samples) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
}

// Needs a current context; without one there is no name to read and the answer is false.
bool IsSoftwareRenderer() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") || std::strstr(name, "SwiftShader"));
}

// The context's GL version times ten (30 for ES 3.0).
int GlVersion() {
#ifdef __EMSCRIPTEN__
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    return major * 10 + minor;
#else
    return epoxy_gl_version();
#endif
}

bool IsHeadlessDriver(const char* name) {
    return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options) {
    if (_current) throw std::runtime_error("a window is already open");
    if (options.width <= 0 || options.height <= 0)
        throw std::runtime_error(fmt::format("window size {}x{} is not positive", options.width, options.height));

    // A driver of the wrong kind that is already running has to stop first, or the new choice has
    // no effect. That covers a display driver when offscreen is wanted, a headless one when a
    // window is wanted, and "dummy" when "offscreen" is wanted.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        const char* running = SDL_GetCurrentVideoDriver();
        if (options.offscreen != IsHeadlessDriver(running) ||
            (options.offscreen && std::strcmp(running, "offscreen") != 0))
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // Override priority beats the SDL_VIDEODRIVER environment variable. The hint is reset right
    // after the start so that a later Open can get a real display.
    if (options.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    const int initFailed = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (options.offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (initFailed) {
        const std::string why = SDL_GetError();
        throw std::runtime_error(options.offscreen ? fmt::format("offscreen video driver unavailable: {}", why)
                                                   : fmt::format("no display: SDL video does not start: {}", why));
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    // Without X or Wayland SDL falls back to a driver with no screen: no window to play in,
    // unless that driver was asked for by name.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // With SDL_VIDEODRIVER=dummy a dummy driver is accepted; if SDL ended up there by itself, this
    // throws.
    if (!options.offscreen && IsHeadlessDriver(driver) && !(asked && driver && std::strcmp(asked, driver) == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error(
            fmt::format("no display: only the '{}' video driver is available", driver ? driver : "?"));
    }

    std::unique_ptr<Window> w(new Window());
    w->_offscreen = options.offscreen;
    w->_driver = driver ? driver : "";
    // No high-DPI drawable: pointer events then arrive in the same pixels as Screen reports.
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.offscreen) flags |= SDL_WINDOW_HIDDEN;
    std::string error;
    // A request for 4 samples tries 4 and then 0. A request for 0 makes one attempt, as the loop
    // ends after any failure at 0.
    for (int samples : {std::max(options.msaaSamples, 0), 0}) {
        SetContextAttributes(samples);
        w->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      options.width, options.height, flags);
        if (w->_window) w->_context = SDL_GL_CreateContext(w->_window);
        if (!w->_context) {
            error = SDL_GetError();
        } else if (samples > 0 && !options.offscreen && IsSoftwareRenderer()) {
            // On a software rasteriser multisampling costs about a third of each frame: a window
            // to play in does without it (an offscreen one keeps it, for smooth screenshots).
            SDL_GL_DeleteContext(w->_context);
            w->_context = nullptr;
        }
        if (w->_context) break;
        // The window goes too, not just the context, since its pixel format was fixed with the old
        // sample count.
        if (w->_window) SDL_DestroyWindow(w->_window);
        w->_window = nullptr;
        if (samples == 0) break;
    }
    if (!w->_context) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error(
            fmt::format("cannot create an OpenGL ES 3.0 context on the '{}' video driver: {}", w->_driver, error));
    }
    SDL_GL_MakeCurrent(w->_window, w->_context);
    if (const int version = GlVersion(); version < 30) {
        SDL_GL_DeleteContext(w->_context);
        SDL_DestroyWindow(w->_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // Cleared because the throw destroys `w`: its destructor would otherwise free both again
        // and stop SDL video a second time.
        w->_context = nullptr;
        w->_window = nullptr;
        throw std::runtime_error(
            fmt::format("OpenGL ES {}.{} is too old: the renderer needs 3.0", version / 10, version % 10));
    }
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    w->_glRenderer = renderer ? renderer : "";
    _current = w.get();
    w->ApplyVSync();
    w->UpdateScreenSize();
    Log::Info("window {}x{} on '{}' ({})", Screen::width(), Screen::height(), w->_driver, w->_glRenderer);
    return w;
}

// The context is made current before contextClosing so that listeners can still delete their GL
// objects. The context has to go before the window it belongs to. With neither set, as after a
// failed Open, SDL video is left alone.
Window::~Window() {
    if (_context) {
        SDL_GL_MakeCurrent(_window, _context);
        contextClosing.Invoke();
    }
    if (_current == this) _current = nullptr;
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    if (_window || _context) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// GL reports this for the framebuffer bound at the moment, so it describes the window only while
// framebuffer 0 is bound.
int Window::samples() const {
    GLint n = 0;
    glGetIntegerv(GL_SAMPLES, &n);
    return n;
}

int Window::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return h;
}

void Window::UpdateScreenSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    // An empty size is ignored, so Screen keeps its last usable one and nothing divides by zero
    // through it.
    if (w > 0 && h > 0) {
        Screen::SetSize(w, h);
    }
}

// Any positive count means an interval of 1. The wanted value is stored even if SDL refuses it, so
// the warning comes once and not with each frame.
void Window::ApplyVSync() {
    const int wanted = QualitySettings::vSyncCount() > 0 ? 1 : 0;
    if (wanted == _vsyncApplied) return;
    if (SDL_GL_SetSwapInterval(wanted) != 0 && wanted)
        Log::Warning("vertical sync is not available: {}", SDL_GetError());
    _vsyncApplied = wanted;
}

// Window events count only if they carry this window's id. Losing focus and being minimised can
// both arrive for one action, hence the checks of the paused state. Listeners of `events` get each
// event after the handling here, so they already see the new Screen size.
void Window::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            Application::Quit();
        } else if (e.type == SDL_WINDOWEVENT && e.window.windowID == SDL_GetWindowID(_window)) {
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    UpdateScreenSize();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    if (!Application::isPaused()) Application::SetPaused(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    if (Application::isPaused()) Application::SetPaused(false);
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    Application::Quit();
                    break;
                default:
                    break;
            }
        }
        events.Invoke(e);
    }
}

void Window::Present() {
    // Checked each frame, so a changed quality setting takes effect at the next swap.
    ApplyVSync();
    SDL_GL_SwapWindow(_window);
}

// Returns tightly packed RGBA rows, bottom row first, and leaves framebuffer 0 bound. Call it
// before Present, as the back buffer's content is undefined after a swap.
std::vector<uint8_t> Window::ReadPixels() const {
    const int w = width(), h = height();
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// y counts from the bottom, so (0, 0) is the lower left pixel.
glm::u8vec4 Window::ReadPixel(int x, int y) const {
    glm::u8vec4 px(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &px.x);
    return px;
}

void Window::Screenshot(const std::string& path) const {
    const int w = width(), h = height();
    const std::vector<uint8_t> bottomUp = ReadPixels();
    std::vector<uint8_t> topDown(bottomUp.size());
    const size_t row = static_cast<size_t>(w) * 4;
    // PNG wants the top row first: with h = 3, source row 0 goes to row 2.
    for (int y = 0; y < h; ++y)
        std::memcpy(&topDown[static_cast<size_t>(h - 1 - y) * row], &bottomUp[static_cast<size_t>(y) * row], row);
    // See-through surfaces leave partial alpha behind; a screenshot is what the screen shows.
    for (size_t i = 3; i < topDown.size(); i += 4) topDown[i] = 255;
    // The surface borrows topDown's memory without copying it, so the vector must outlive it.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(topDown.data(), w, h, 32, static_cast<int>(row), SDL_PIXELFORMAT_RGBA32);
    if (!surface) throw std::runtime_error(fmt::format("screenshot '{}': {}", path, SDL_GetError()));
    // The result is kept so that the surface is freed before a failure throws.
    const int failed = IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (failed) throw std::runtime_error(fmt::format("cannot write screenshot '{}': {}", path, IMG_GetError()));
}

}  // namespace Engine
