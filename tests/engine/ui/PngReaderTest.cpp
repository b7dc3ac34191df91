/*
 * Compares the engine's own reader for plain 8-bit RGBA PNG files with SDL_image, pixel by pixel,
 * over the images in the assets folder. Files of another kind must be turned down by that reader
 * and still load through the general image loader, or fail there with an exception.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/PngReader.h"
#include "tests/support/TempDir.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// SDL_image's reading of a file, as the image loader did it before it read plain files itself.
std::vector<uint8_t> ThroughSdlImage(const std::string& path, int& w, int& h) {
    // On a file SDL_image cannot read, the result is empty and w and h keep the caller's values.
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    w = rgba->w;
    h = rgba->h;
    std::vector<uint8_t> out;
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are copied one at a time because the pitch may include padding after the pixels.
        // The result is tightly packed, four bytes per pixel, as the other reader's output is.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        out.insert(out.end(), row, row + static_cast<size_t>(rgba->w) * 4);
    }
    SDL_FreeSurface(rgba);
    return out;
}

TEST(PngReaderTest, EveryShippedImageReadsAsSdlImageReadsIt) {
    // The source folder comes from the environment, so the variable must be set for this test to
    // run.
    const fs::path assets = fs::path(std::getenv("ONDREL_SOURCE_DIR")) / "Assets";
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(assets)) {
        if (entry.path().extension() != ".png") continue;
        const std::string path = entry.path().string();
        SCOPED_TRACE(path);
        auto plain = ReadPlainRgbaPng(path);
        // Stops at the first image that is not plain, since the lines below look into the result;
        // the trace names the file.
        ASSERT_TRUE(plain) << "the game's images are plain 8-bit RGBA";
        int w = 0, h = 0;
        const auto expected = ThroughSdlImage(path, w, h);
        EXPECT_EQ(plain->width, w);
        EXPECT_EQ(plain->height, h);
        EXPECT_EQ(plain->rgba, expected);
        ++count;
    }
    // Without this the test would pass on an empty or wrong folder, having compared nothing.
    EXPECT_GT(count, 0);
}

TEST(PngReaderTest, OtherFilesAreLeftToSdlImageAndStillLoad) {
    const TestSupport::TempDir dir("png-reader");
    // 3 x 2 pixels with distinct colours; RGB24 is saved without alpha (colour type 2).
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 24, SDL_PIXELFORMAT_RGB24);
    auto* px = static_cast<uint8_t*>(rgb->pixels);
    // Nine bytes make a row of three pixels. The values run from 0 to 100 + 80 = 180, so they fit
    // in a byte and no two are equal.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 9; ++x) px[y * rgb->pitch + x] = static_cast<uint8_t>(y * 100 + x * 10);
    const std::string opaque = (dir / "opaque.png").string();
    ASSERT_EQ(IMG_SavePNG(rgb, opaque.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(rgb);

    const std::string text = (dir / "text.png").string();
    {
        // The name ends in .png but the content does not match, so the readers have to go by the
        // content.
        FILE* f = std::fopen(text.c_str(), "wb");
        std::fputs("not an image", f);
        std::fclose(f);
    }
    // A refusal is an empty result and not an exception, which is the same for another colour
    // type, a file that is no PNG and a missing file.
    EXPECT_FALSE(ReadPlainRgbaPng(opaque));
    EXPECT_FALSE(ReadPlainRgbaPng(text));
    EXPECT_FALSE(ReadPlainRgbaPng((dir / "missing.png").string()));

    auto image = Image::LoadImageFile(opaque);
    ASSERT_EQ(image->width, 3);
    ASSERT_EQ(image->height, 2);
    EXPECT_EQ(image->rgba[0 * 4 + 0], 0);
    EXPECT_EQ(image->rgba[(3 + 2) * 4 + 2], 100 + 80);  // bottom right blue
    // The file has no alpha, so the loader fills in 255, fully opaque.
    EXPECT_EQ(image->rgba[(3 + 2) * 4 + 3], 255);
    EXPECT_THROW(Image::LoadImageFile(text), std::runtime_error);
}

}  // namespace
