/*
 * Loads pictures and draws them as one quad. Awake fetches the sprite through LoadSprite, which
 * keeps decoded images in a map and calls LoadImageFile only for keys it has not seen. Draw fits
 * the rectangle to the picture if asked and hands the quad to the draw context.
 */
#include "engine/ui/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <stdexcept>
#include <unordered_map>

#include "engine/assets/AssetKeys.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include "engine/ui/PngReader.h"
#include "engine/ui/SurfacePixels.h"
#include "engine/ui/UiDrawContext.h"
#include "engine/ui/UiImageId.h"

namespace Engine {

std::shared_ptr<const UiImage> Image::LoadImageFile(const std::string& path) {
    // Tries the plain RGBA reader first; whatever it does not return goes through SDL_image below.
    if (auto plain = ReadPlainRgbaPng(path)) {
        plain->id = UiImageId::Next();
        plain->version = 1;
        return plain;
    }
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) throw std::runtime_error("image '" + path + "': cannot load: " + IMG_GetError());
    // RGBA32 means bytes in the order R, G, B, A on any machine, whatever format the file had.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) throw std::runtime_error("image '" + path + "': cannot convert to RGBA: " + SDL_GetError());
    return TakeSurfacePixels(rgba, UiImageId::Next(), 1);
}

// Goes around LoadSprite's map, so images set this way are not shared by key.
void Image::LoadTexture(const std::string& path) { texture = LoadImageFile(path); }

std::shared_ptr<const UiImage> Image::LoadSprite(const std::string& key) {
    // Kept for the run, by content root and key: a popup opened again finds its pictures here
    // instead of resolving, reading and decoding its files anew each time (the game's pictures
    // are a handful of small files).
    static std::unordered_map<std::string, std::shared_ptr<const UiImage>> loaded;
    const std::filesystem::path root = AssetKeys::ContentRoot();
    // The root is part of the key, so the same asset key under another content root gets its own
    // entry.
    std::string id = root.string();
    id += '\n';
    id += key;
    if (auto it = loaded.find(id); it != loaded.end()) return it->second;
    auto image = LoadImageFile(AssetKeys::ResolveExisting(key, root).string());
    // Reached only after a successful load; a failure throws earlier and leaves no entry, so the
    // next request tries again.
    loaded.emplace(std::move(id), image);
    return image;
}

void Image::Awake() {
    if (texture || sprite.empty()) return;
    try {
        texture = LoadSprite(sprite.key);
    } catch (const std::exception& e) {
        // The error stops here and texture stays null, so the image still draws as a plain
        // coloured rectangle.
        Log::Error("Image on '{}': sprite '{}': {}", gameObject()->name(), sprite.key, e.what());
    }
}

void Image::Draw(UiDrawContext& context) {
    glm::vec4 r = context.frame.screen;
    if (preserveAspect && texture && texture->width > 0 && texture->height > 0 && r.z > 0.0f && r.w > 0.0f) {
        float aspect = static_cast<float>(texture->width) / static_cast<float>(texture->height);
        // The rectangle is wider than the picture, so the width shrinks: a 200x100 picture in a
        // 300x100 rectangle is drawn 200 wide, moved right by 50.
        if (r.z / r.w > aspect) {
            float w = r.w * aspect;
            r.x += (r.z - w) * 0.5f;
            r.z = w;
        } else {
            float h = r.z / aspect;
            r.y += (r.w - h) * 0.5f;
            r.w = h;
        }
    }
    UiQuad quad;
    quad.rect = r;
    quad.color = drawColor();
    quad.cornerRadius = cornerRadius * context.frame.pixelsPerUnit.y;
    quad.image = texture;
    quad.uv = uv;
    context.Add(std::move(quad));
}

}  // namespace Engine
