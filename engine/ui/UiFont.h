#pragma once
#include <memory>
#include <string>

#include "engine/ui/UiDrawList.h"

namespace Engine {

// The UI font (DejaVu Sans) through SDL2_ttf, opened once per pixel size and weight.
class UiFont {
public:
    enum class Align { Left, Center, Right };
    // Largest width or height of a text image (what every GL ES 3 device can hold as a texture
    // is far smaller than what a runaway string would make).
    static constexpr int MaxImageSide = 4096;

    // The regular face; the bold face is looked for next to it. Empty: the built-in default.
    static void SetFontFile(std::string path);
    static const std::string& fontFile();

    // White text with its coverage in alpha, lines broken at wrapWidth pixels (0: only at
    // line breaks). Keeps `id` and sets `version` on the result. Null for empty text; null
    // and an error in the log when the font or the text cannot be rendered.
    static std::shared_ptr<UiImage> Render(const std::string& text, int pixelSize, bool bold, int wrapWidth,
                                           Align align, uint64_t id, uint64_t version);
    // Pixel width and height of one line of text, or (0, 0) when the font is missing.
    static void Measure(const std::string& text, int pixelSize, bool bold, int& width, int& height);
};

}  // namespace Engine
