// SDL2's functions that the engine calls, forwarded to the library opened on first use.
#include <SDL.h>

#include "engine/lazy/LazyLibrary.h"

namespace {
// One object for all the forwarders below, so they share a single handle. Nothing closes it, which
// keeps the function pointers cached at each call site valid until the process ends.
Engine::LazyLibrary sdl{"libSDL2-2.0.so.0"};
}

// The name serves both as the type, through the header's declaration, and as the string looked up
// in the library. The lookup uses that library's handle, so it finds SDL's function and not the
// forwarder of the same name here.
#define SDL_FORWARD(name) ONDREL_LAZY(sdl, name)

extern "C" {

int SDL_BuildAudioCVT(SDL_AudioCVT* cvt, SDL_AudioFormat srcFormat, Uint8 srcChannels, int srcRate,
                      SDL_AudioFormat dstFormat, Uint8 dstChannels, int dstRate) {
    return SDL_FORWARD(SDL_BuildAudioCVT)(cvt, srcFormat, srcChannels, srcRate, dstFormat, dstChannels, dstRate);
}
// The caller must first fill in cvt->len and provide cvt->buf with room for len * len_mult bytes,
// because the conversion works in place.
int SDL_ConvertAudio(SDL_AudioCVT* cvt) { return SDL_FORWARD(SDL_ConvertAudio)(cvt); }
SDL_Surface* SDL_ConvertSurfaceFormat(SDL_Surface* src, Uint32 pixelFormat, Uint32 flags) {
    return SDL_FORWARD(SDL_ConvertSurfaceFormat)(src, pixelFormat, flags);
}
SDL_Surface* SDL_CreateRGBSurfaceWithFormat(Uint32 flags, int width, int height, int depth, Uint32 format) {
    return SDL_FORWARD(SDL_CreateRGBSurfaceWithFormat)(flags, width, height, depth, format);
}
// The surface uses the caller's pixels without copying them, so they have to outlive it.
SDL_Surface* SDL_CreateRGBSurfaceWithFormatFrom(void* pixels, int width, int height, int depth, int pitch,
                                                Uint32 format) {
    return SDL_FORWARD(SDL_CreateRGBSurfaceWithFormatFrom)(pixels, width, height, depth, pitch, format);
}
SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    return SDL_FORWARD(SDL_CreateWindow)(title, x, y, w, h, flags);
}
void SDL_Delay(Uint32 ms) { SDL_FORWARD(SDL_Delay)(ms); }
void SDL_DestroyWindow(SDL_Window* window) { SDL_FORWARD(SDL_DestroyWindow)(window); }
void SDL_FreeSurface(SDL_Surface* surface) { SDL_FORWARD(SDL_FreeSurface)(surface); }
// For buffers that SDL_LoadWAV_RW returned through audioBuf.
void SDL_FreeWAV(Uint8* audioBuf) { SDL_FORWARD(SDL_FreeWAV)(audioBuf); }
SDL_GLContext SDL_GL_CreateContext(SDL_Window* window) { return SDL_FORWARD(SDL_GL_CreateContext)(window); }
void SDL_GL_DeleteContext(SDL_GLContext context) { SDL_FORWARD(SDL_GL_DeleteContext)(context); }
// Reports pixels, which can be more than SDL_GetWindowSize gives on a high-density display.
void SDL_GL_GetDrawableSize(SDL_Window* window, int* w, int* h) { SDL_FORWARD(SDL_GL_GetDrawableSize)(window, w, h); }
int SDL_GL_MakeCurrent(SDL_Window* window, SDL_GLContext context) {
    return SDL_FORWARD(SDL_GL_MakeCurrent)(window, context);
}
void SDL_GL_ResetAttributes(void) { SDL_FORWARD(SDL_GL_ResetAttributes)(); }
// Attributes that shape the framebuffer have to be set before the window is created.
int SDL_GL_SetAttribute(SDL_GLattr attr, int value) { return SDL_FORWARD(SDL_GL_SetAttribute)(attr, value); }
int SDL_GL_SetSwapInterval(int interval) { return SDL_FORWARD(SDL_GL_SetSwapInterval)(interval); }
void SDL_GL_SwapWindow(SDL_Window* window) { SDL_FORWARD(SDL_GL_SwapWindow)(window); }
const char* SDL_GetCurrentVideoDriver(void) { return SDL_FORWARD(SDL_GetCurrentVideoDriver)(); }
// The text belongs to SDL and a later error may overwrite it, so copy it to keep it.
const char* SDL_GetError(void) { return SDL_FORWARD(SDL_GetError)(); }
Uint32 SDL_GetTicks(void) { return SDL_FORWARD(SDL_GetTicks)(); }
// Gives null for an id that matches no window; MouseToScreen relies on this to fall back to the
// screen size.
SDL_Window* SDL_GetWindowFromID(Uint32 id) { return SDL_FORWARD(SDL_GetWindowFromID)(id); }
Uint32 SDL_GetWindowID(SDL_Window* window) { return SDL_FORWARD(SDL_GetWindowID)(window); }
void SDL_GetWindowSize(SDL_Window* window, int* w, int* h) { SDL_FORWARD(SDL_GetWindowSize)(window, w, h); }
int SDL_InitSubSystem(Uint32 flags) { return SDL_FORWARD(SDL_InitSubSystem)(flags); }
// SDL_LoadWAV is a macro over this function and SDL_RWFromFile, so code that uses it needs both
// forwarders. A non-zero freesrc closes src.
SDL_AudioSpec* SDL_LoadWAV_RW(SDL_RWops* src, int freesrc, SDL_AudioSpec* spec, Uint8** audioBuf, Uint32* audioLen) {
    return SDL_FORWARD(SDL_LoadWAV_RW)(src, freesrc, spec, audioBuf, audioLen);
}
int SDL_LockSurface(SDL_Surface* surface) { return SDL_FORWARD(SDL_LockSurface)(surface); }
int SDL_PollEvent(SDL_Event* event) { return SDL_FORWARD(SDL_PollEvent)(event); }
int SDL_PushEvent(SDL_Event* event) { return SDL_FORWARD(SDL_PushEvent)(event); }
// SDL counts initialisations per subsystem, so each successful SDL_InitSubSystem needs its own
// call here.
void SDL_QuitSubSystem(Uint32 flags) { SDL_FORWARD(SDL_QuitSubSystem)(flags); }
SDL_RWops* SDL_RWFromFile(const char* file, const char* mode) { return SDL_FORWARD(SDL_RWFromFile)(file, mode); }
SDL_bool SDL_ResetHint(const char* name) { return SDL_FORWARD(SDL_ResetHint)(name); }
SDL_bool SDL_SetHint(const char* name, const char* value) { return SDL_FORWARD(SDL_SetHint)(name, value); }
SDL_bool SDL_SetHintWithPriority(const char* name, const char* value, SDL_HintPriority priority) {
    return SDL_FORWARD(SDL_SetHintWithPriority)(name, value, priority);
}
void SDL_SetWindowSize(SDL_Window* window, int w, int h) { SDL_FORWARD(SDL_SetWindowSize)(window, w, h); }
void SDL_UnlockSurface(SDL_Surface* surface) { SDL_FORWARD(SDL_UnlockSurface)(surface); }
// Even this query opens the library if nothing has done so yet.
Uint32 SDL_WasInit(Uint32 flags) { return SDL_FORWARD(SDL_WasInit)(flags); }
// Pairs with SDL_malloc below and with memory SDL hands out; such blocks must not go to the C
// library's free, as SDL may use another allocator.
void SDL_free(void* mem) { SDL_FORWARD(SDL_free)(mem); }
void* SDL_malloc(size_t size) { return SDL_FORWARD(SDL_malloc)(size); }

}  // extern "C"
