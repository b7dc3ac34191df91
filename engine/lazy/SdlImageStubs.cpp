// SDL2_image's functions (icons and screenshots), forwarded to the library opened on first use.
#include <SDL_image.h>

#include "engine/lazy/LazyLibrary.h"

namespace {
Engine::LazyLibrary image{"libSDL2_image-2.0.so.0"};
}

extern "C" {

SDL_Surface* IMG_Load(const char* file) { return ONDREL_LAZY(image, IMG_Load)(file); }
int IMG_SavePNG(SDL_Surface* surface, const char* file) { return ONDREL_LAZY(image, IMG_SavePNG)(surface, file); }

}  // extern "C"
