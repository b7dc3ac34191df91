#pragma once
#include <cstdint>
#include <memory>

#include "engine/ui/UiDrawList.h"

struct SDL_Surface;

namespace Engine {

// Copies an RGBA32 surface into a UI image (rows top to bottom) and frees the surface.
std::shared_ptr<UiImage> TakeSurfacePixels(SDL_Surface* rgba, uint64_t id, uint64_t version);

}  // namespace Engine
