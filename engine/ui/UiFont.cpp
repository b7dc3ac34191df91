/*
 * Opens fonts through SDL_ttf and turns strings into images or sizes. A single store, created on
 * first use, keeps the font path and the opened fonts by size and weight; Render and Measure both
 * fetch from it, which starts SDL_ttf when needed. Changing the font file empties the store, so
 * later calls open the new file. Failures are logged and come back as a null image or a zero size.
 */
#include "engine/ui/UiFont.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/ui/SurfacePixels.h"

#ifndef ONDREL_UI_FONT_FILE
#define ONDREL_UI_FONT_FILE ""
#endif

namespace Engine {
namespace {

// Owns the TTF_Font pointers it hands out. A pointer from Get is valid until SetFontFile or
// CloseAll closes the fonts, so callers fetch it anew for each use.
struct FontStore {
    std::string file;
    std::map<std::pair<int, bool>, TTF_Font*> fonts;
    bool ready = false;
    // Limits start and open failures to one log line, since text may be requested again and again;
    // SetFontFile resets it.
    bool reported = false;

    // A non-empty environment variable wins over the path built into the program.
    FontStore() {
        if (const char* env = std::getenv("ONDREL_UI_FONT"); env && *env)
            file = env;
        else
            file = ONDREL_UI_FONT_FILE;
    }
    ~FontStore() { CloseAll(); }

    // Fonts must be closed before TTF_Quit, which shuts down the library they belong to.
    void CloseAll() {
        for (auto& [key, font] : fonts)
            if (font) TTF_CloseFont(font);
        fonts.clear();
        if (ready) TTF_Quit();
        ready = false;
    }

    // Derives the bold name from the regular one: "Sans.ttf" gives "Sans-Bold.ttf". A path without
    // ".ttf" comes back unchanged, so bold then uses the regular face.
    static std::string BoldFile(const std::string& regular) {
        auto dot = regular.rfind(".ttf");
        if (dot == std::string::npos) return regular;
        return regular.substr(0, dot) + "-Bold.ttf";
    }

    TTF_Font* Get(int size, bool bold) {
        if (!ready) {
            // A failed start leaves ready false, so the next call tries again.
            if (TTF_Init() != 0) {
                if (!reported) Log::Error("ui font: SDL_ttf could not start: {}", TTF_GetError());
                reported = true;
                return nullptr;
            }
            ready = true;
        }
        auto key = std::make_pair(size, bold);
        if (auto it = fonts.find(key); it != fonts.end()) return it->second;
        TTF_Font* font = nullptr;
        if (bold) font = TTF_OpenFont(BoldFile(file).c_str(), size);
        // A missing bold file falls back to the regular face without a log line.
        if (!font) font = TTF_OpenFont(file.c_str(), size);
        if (!font && !reported) {
            Log::Error("ui font: cannot open '{}' at {} px: {}", file, size, TTF_GetError());
            reported = true;
        }
        // A null result is stored too: a size that failed is not tried again until the font file
        // changes.
        fonts[key] = font;
        return font;
    }
};

FontStore& Store() {
    static FontStore store;
    return store;
}

}  // namespace

// SDL_ttf itself stays started; only the opened fonts are dropped, because their keys hold size
// and weight but not the file they came from.
void UiFont::SetFontFile(std::string path) {
    FontStore& s = Store();
    for (auto& [key, font] : s.fonts)
        if (font) TTF_CloseFont(font);
    s.fonts.clear();
    s.reported = false;
    s.file = std::move(path);
    if (s.file.empty()) s.file = ONDREL_UI_FONT_FILE;
}

const std::string& UiFont::fontFile() { return Store().file; }

std::shared_ptr<UiImage> UiFont::Render(const std::string& text, int pixelSize, bool bold, int wrapWidth, Align align,
                                        uint64_t id, uint64_t version) {
    if (text.empty()) return nullptr;
    TTF_Font* font = Store().Get(std::max(1, pixelSize), bold);
    if (!font) return nullptr;
    TTF_SetFontWrappedAlign(font, align == Align::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == Align::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                           : TTF_WRAPPED_ALIGN_RIGHT);
    // A wrapped surface is as wide as the wrap width; text that fits on one line gets a tight one.
    int lineWidth = 0, lineHeight = 0;
    // SDL_ttf returns 0 on success. With a wrap width of 300, a 250 pixel line drops to 0 and gets
    // a tight image, while a 350 pixel line keeps 300 and wraps.
    bool measured = TTF_SizeUTF8(font, text.c_str(), &lineWidth, &lineHeight) == 0;
    if (wrapWidth > 0 && text.find('\n') == std::string::npos && measured && lineWidth <= wrapWidth) wrapWidth = 0;
    // No texture is wider or taller than MaxImageSide: longer lines wrap there.
    if (wrapWidth <= 0 && measured && lineWidth > MaxImageSide) wrapWidth = MaxImageSide;
    // Caps a caller's own wrap width as well; the max with 0 below keeps a negative one from
    // turning into a huge unsigned number.
    wrapWidth = std::min(wrapWidth, MaxImageSide);
    // White lets the quad's colour, which is multiplied with the image, decide the final text
    // colour.
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(std::max(0, wrapWidth)));
    if (!surface) {
        Log::Error("ui font: cannot render \"{}\" at {} px: {}", text, pixelSize, TTF_GetError());
        return nullptr;
    }
    // Wrapping trades width for more lines, so the height needs its own limit.
    if (surface->h > MaxImageSide) {
        Log::Error("ui font: \"{}...\" ({} bytes) at {} px is {} px tall, more than {}; not drawn", text.substr(0, 40),
                   text.size(), pixelSize, surface->h, MaxImageSide);
        SDL_FreeSurface(surface);
        return nullptr;
    }
    // RGBA32 means the bytes lie in the order R, G, B, A on any machine, whatever layout SDL_ttf
    // produced.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) {
        Log::Error("ui font: cannot convert the image of \"{}\": {}", text, SDL_GetError());
        return nullptr;
    }
    return TakeSurfacePixels(rgba, id, version);
}

// The sizes are zeroed first, so a missing font leaves (0, 0). Empty text still gets the font's
// height, so an empty line keeps its room.
void UiFont::Measure(const std::string& text, int pixelSize, bool bold, int& width, int& height) {
    width = height = 0;
    TTF_Font* font = Store().Get(std::max(1, pixelSize), bold);
    if (!font) return;
    if (text.empty()) {
        height = TTF_FontHeight(font);
        return;
    }
    TTF_SizeUTF8(font, text.c_str(), &width, &height);
}

}  // namespace Engine
