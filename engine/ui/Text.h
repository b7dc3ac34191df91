#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

struct UiImage;

// Where text sits inside its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// A UTF-8 string drawn with the UI font. The rasterised image is kept until the text or a
// style field that changes its pixels changes.
class Text : public Graphic {
public:
    // In reference pixels (scaled with the canvas).
    float fontSize = 36.0f;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    // Breaks lines at the rectangle's width.
    bool wordWrap = true;

    const std::string& text() const { return _text; }
    void SetText(std::string value);

    // The rasterised text in white at the given pixel size (colour is applied when drawn);
    // null for empty text. wrapWidth <= 0 means no wrapping.
    std::shared_ptr<const UiImage> Rasterize(int pixelSize, int wrapWidth);
    // Width and height of the text at fontSize, unscaled, without wrapping.
    glm::vec2 PreferredSize();
    // What the text covers of the screen when drawn in `frame` (x0, y0, x1, y1 in pixels): its
    // line as wide as it runs (at most the rectangle), placed by its alignment.
    glm::vec4 InkRect(const RectTransform::Frame& frame);

    void Draw(UiDrawContext& context) override;

private:
    friend struct UiContentTypes;
    std::string _text;
    std::shared_ptr<const UiImage> _image;
    std::string _imageText;
    int _imagePixelSize = 0;
    int _imageWrapWidth = 0;
    bool _imageBold = false;
    TextAnchor _imageAlignment = TextAnchor::MiddleCenter;
    uint64_t _imageId = 0;
    uint64_t _imageVersion = 0;
};

}  // namespace Engine
