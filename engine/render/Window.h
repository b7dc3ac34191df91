#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <glm/glm.hpp>

#include "engine/core/Event.h"

namespace Engine {

struct WindowOptions {
    std::string title = "Ondrel";
    int width = 1280;
    int height = 720;
    bool resizable = true;
    // Draw without a display through SDL's offscreen driver (EGL on the software rasteriser).
    bool offscreen = false;
    // Multisampling; none when the driver refuses it, and none for an on-screen window on a
    // software rasteriser (there 4 samples cost about a third of a frame).
    int msaaSamples = 4;
};

// The SDL window with its OpenGL ES 3.0 context. While it is open it keeps Screen::width() and
// Screen::height() equal to its drawable size. One window at a time.
class Window {
public:
    // Throws std::runtime_error with the reason; its text starts with "no display" when no
    // display can be reached for an on-screen window.
    static std::unique_ptr<Window> Open(const WindowOptions& options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    static Window* Current() { return _current; }
    // Raised while the closing window's context is still current, so that GL objects can be freed.
    static inline Event<> contextClosing;

    SDL_Window* handle() const { return _window; }
    bool offscreen() const { return _offscreen; }
    int width() const;
    int height() const;
    const std::string& driver() const { return _driver; }
    const std::string& glRenderer() const { return _glRenderer; }
    // Multisamples per pixel of the drawable (0 without multisampling).
    int samples() const;

    // Handles pending SDL events: a resize updates Screen, losing focus or minimising pauses the
    // application and regaining focus or restoring resumes it, closing asks it to quit. Every
    // event is then passed to `events` (input reads fingers there).
    void PollEvents();
    Event<const SDL_Event&> events;

    // Shows the frame; applies QualitySettings::vSyncCount() when it changed.
    void Present();

    // The frame drawn so far, RGBA, rows bottom to top.
    std::vector<uint8_t> ReadPixels() const;
    glm::u8vec4 ReadPixel(int x, int y) const;
    // Writes the frame drawn so far as a PNG. Throws std::runtime_error naming the file on failure.
    void Screenshot(const std::string& path) const;

private:
    Window() = default;
    void ApplyVSync();
    void UpdateScreenSize();

    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    bool _offscreen = false;
    int _vsyncApplied = -1;
    std::string _driver, _glRenderer;
    static inline Window* _current = nullptr;
};

}  // namespace Engine
