/*
 * Loads a PNG without SDL, but only when its bytes show a layout that needs no colour
 * interpretation. The whole file is read into memory, IsPlainRgba walks its chunk headers up to
 * the first pixel chunk, and only then does the stb decoder, compiled privately into this unit,
 * run. A null result covers an unopened file, a rejected layout and a failed decode alike.
 */
#include "engine/ui/PngReader.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace Engine {

namespace {

uint32_t BigEndian32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           static_cast<uint32_t>(p[3]);
}

// The header says 8-bit RGBA without interlacing, and no chunk before the pixels asks for a
// gamma or colour-space treatment that one reader might apply and the other not.
bool IsPlainRgba(const std::vector<unsigned char>& file) {
    static constexpr unsigned char Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 33 bytes are the 8-byte signature plus the whole IHDR chunk: 4 length, 4 name, 13 data and 4
    // checksum. This check makes the fixed offsets below readable.
    if (file.size() < 33 || std::memcmp(file.data(), Signature, 8) != 0) return false;
    const unsigned char* ihdr = file.data() + 8;
    if (BigEndian32(ihdr) != 13 || std::memcmp(ihdr + 4, "IHDR", 4) != 0) return false;
    const unsigned char depth = ihdr[16], colour = ihdr[17], interlace = ihdr[20];
    if (depth != 8 || colour != 6 || interlace != 0) return false;
    for (size_t at = 33; at + 8 <= file.size();) {
        const uint32_t length = BigEndian32(file.data() + at);
        const char* name = reinterpret_cast<const char*>(file.data() + at + 4);
        if (std::memcmp(name, "IDAT", 4) == 0) return true;
        for (const char* treated : {"gAMA", "cHRM", "iCCP", "sRGB", "sBIT"})
            if (std::memcmp(name, treated, 4) == 0) return false;
        if (length > file.size()) return false;
        // A chunk is its data plus 12 bytes of length, name and checksum, so the position always
        // advances, even past an empty chunk.
        at += 12 + static_cast<size_t>(length);
    }
    return false;
}

}  // namespace

std::shared_ptr<UiImage> ReadPlainRgbaPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The decoder takes the length as an int, so a larger file is refused before the cast.
    if (!IsPlainRgba(file) || file.size() > static_cast<size_t>(INT32_MAX)) return nullptr;
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &channels, 4);
    if (!pixels) return nullptr;
    auto image = std::make_shared<UiImage>();
    image->width = w;
    image->height = h;
    image->rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return image;
}

}  // namespace Engine
