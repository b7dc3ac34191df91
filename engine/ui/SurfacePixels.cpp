/*
 * Moves pixels from an SDL surface into a UI image with tightly packed rows; the surface pointer
 * is dead afterwards.
 */
#include "engine/ui/SurfacePixels.h"

#include <cstring>

#include <SDL.h>

namespace Engine {

std::shared_ptr<UiImage> TakeSurfacePixels(SDL_Surface* rgba, uint64_t id, uint64_t version) {
    auto image = std::make_shared<UiImage>();
    image->width = rgba->w;
    image->height = rgba->h;
    image->id = id;
    image->version = version;
    image->rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Rows are copied singly because the surface's pitch may exceed width times 4, while the image
    // has no padding.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(image->rgba.data() + static_cast<size_t>(y) * rgba->w * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

}  // namespace Engine
