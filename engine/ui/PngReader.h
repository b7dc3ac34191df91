#pragma once
#include <memory>
#include <string>

#include "engine/ui/UiDrawList.h"

namespace Engine {

// Reads a PNG file that is plain 8-bit RGBA, not interlaced and without gamma or colour-space
// chunks (every image the game ships), pixel for pixel what SDL_image gives for it, without
// opening SDL_image and the window libraries beneath it: headless runs load every UI image.
// Null for any other file, which SDL_image then reads. The image's id and version are left to the
// caller.
std::shared_ptr<UiImage> ReadPlainRgbaPng(const std::string& path);

}  // namespace Engine
