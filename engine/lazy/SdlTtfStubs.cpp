// SDL2_ttf's functions (text), forwarded to the library opened on first use.
#include <SDL_ttf.h>

#include "engine/lazy/LazyLibrary.h"

namespace {
// One library object serves all the forwarders below, so the shared object's name stands in a
// single place.
Engine::LazyLibrary ttf{"libSDL2_ttf-2.0.so.0"};
}

// Binds the library, leaving each stub to pass just the function's own name.
#define TTF_FORWARD(name) ONDREL_LAZY(ttf, name)

extern "C" {

// C linkage gives these definitions the symbol names that callers of SDL_ttf.h link against, so
// parameters and return types must stay as the header declares them.
void TTF_CloseFont(TTF_Font* font) { TTF_FORWARD(TTF_CloseFont)(font); }
int TTF_FontHeight(const TTF_Font* font) { return TTF_FORWARD(TTF_FontHeight)(font); }
int TTF_Init(void) { return TTF_FORWARD(TTF_Init)(); }
TTF_Font* TTF_OpenFont(const char* file, int ptsize) { return TTF_FORWARD(TTF_OpenFont)(file, ptsize); }
void TTF_Quit(void) { TTF_FORWARD(TTF_Quit)(); }
SDL_Surface* TTF_RenderUTF8_Blended_Wrapped(TTF_Font* font, const char* text, SDL_Color fg, Uint32 wrapLength) {
    return TTF_FORWARD(TTF_RenderUTF8_Blended_Wrapped)(font, text, fg, wrapLength);
}
void TTF_SetFontWrappedAlign(TTF_Font* font, int align) { TTF_FORWARD(TTF_SetFontWrappedAlign)(font, align); }
int TTF_SizeUTF8(TTF_Font* font, const char* text, int* w, int* h) {
    return TTF_FORWARD(TTF_SizeUTF8)(font, text, w, h);
}

}  // extern "C"
