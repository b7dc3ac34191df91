/*
 * Draws a string as one image quad. Draw converts the font size to screen pixels, gets the image
 * from Rasterize, which renders again only when an input differs from the cached one, and places
 * it by alignment. Changing the text doesn't touch the cache; the next Rasterize notices the
 * difference.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UiDrawContext.h"
#include "engine/ui/UiFont.h"
#include "engine/ui/UiImageId.h"

namespace Engine {
namespace {

// Column and Row rely on the enum's order, three per row: MiddleRight is 5, so column 2 and row 1.
int Column(TextAnchor a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
int Row(TextAnchor a) { return static_cast<int>(a) / 3; }     // 0 upper, 1 middle, 2 lower

}  // namespace

void Text::SetText(std::string value) { _text = std::move(value); }

std::shared_ptr<const UiImage> Text::Rasterize(int pixelSize, int wrapWidth) {
    if (_text.empty()) {
        _image.reset();
        _imageText.clear();
        return nullptr;
    }
    if (_image && _imageText == _text && _imagePixelSize == pixelSize && _imageWrapWidth == wrapWidth &&
        _imageBold == bold && _imageAlignment == alignment)
        return _image;
    // The id is taken once and kept, while the version rises with each render, so new pixels under
    // the same id can be told apart.
    if (_imageId == 0) _imageId = UiImageId::Next();
    auto align = static_cast<UiFont::Align>(Column(alignment));
    _image = UiFont::Render(_text, pixelSize, bold, wrapWidth, align, _imageId, ++_imageVersion);
    _imageText = _text;
    _imagePixelSize = pixelSize;
    _imageWrapWidth = wrapWidth;
    _imageBold = bold;
    _imageAlignment = alignment;
    return _image;
}

glm::vec2 Text::PreferredSize() {
    int w = 0, h = 0;
    UiFont::Measure(_text, static_cast<int>(std::lround(fontSize)), bold, w, h);
    return glm::vec2(static_cast<float>(w), static_cast<float>(h));
}

glm::vec4 Text::InkRect(const RectTransform::Frame& frame) {
    const glm::vec4 s = frame.screen;
    const glm::vec4 r{std::min(s.x, s.x + s.z), std::min(s.y, s.y + s.w), std::max(s.x, s.x + s.z),
                      std::max(s.y, s.y + s.w)};
    if (_text.empty()) return {r.x, r.y, r.x, r.y};
    const glm::vec2 size = PreferredSize() * frame.pixelsPerUnit;
    // Text wider or taller than the rectangle is cut to its size, so the result never extends
    // outside it.
    const float w = std::min(size.x, r.z - r.x), h = std::min(size.y, r.w - r.y);
    const int a = static_cast<int>(alignment);
    const float fx = a % 3 == 0 ? 0.0f : a % 3 == 1 ? 0.5f : 1.0f;
    // Screen y grows upwards, so the upper row takes the full spare height and the lower row none.
    const float fy = a / 3 == 0 ? 1.0f : a / 3 == 1 ? 0.5f : 0.0f;
    const float x0 = r.x + (r.z - r.x - w) * fx, y0 = r.y + (r.w - r.y - h) * fy;
    return {x0, y0, x0 + w, y0 + h};
}

void Text::Draw(UiDrawContext& context) {
    const glm::vec4 r = context.frame.screen;
    int pixelSize = static_cast<int>(std::lround(fontSize * context.frame.pixelsPerUnit.y));
    if (pixelSize <= 0 || _text.empty()) return;
    int wrap = wordWrap ? static_cast<int>(std::lround(std::abs(r.z))) : 0;
    std::shared_ptr<const UiImage> image = Rasterize(pixelSize, wrap);
    if (!image) return;
    float w = static_cast<float>(image->width), h = static_cast<float>(image->height);
    float x = r.x + (r.z - w) * 0.5f * static_cast<float>(Column(alignment));
    // With a rectangle 100 high and an image 40 high, the upper row starts 60 above the bottom,
    // the middle 30 and the lower 0.
    float y = r.y + (r.w - h) * (1.0f - 0.5f * static_cast<float>(Row(alignment)));
    UiQuad quad;
    // Whole-pixel corners keep the image's pixels aligned with the screen's.
    quad.rect = glm::vec4(std::round(x), std::round(y), w, h);
    quad.color = drawColor();
    quad.image = image;
    context.Add(std::move(quad));
}

}  // namespace Engine
