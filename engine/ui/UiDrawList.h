#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace Engine {

class Scene;

// Pixels for a UI quad. id names the image for the renderer's texture cache; version changes
// whenever the pixels under the same id change (re-rasterised text).
struct UiImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows top to bottom
    uint64_t id = 0, version = 0;
};

struct UiQuad {
    glm::vec4 rect{0.0f};                  // x, y, w, h in screen pixels, (0,0) bottom left
    glm::vec4 color{1.0f};                 // straight RGBA 0-1, multiplied with the image
    float cornerRadius = 0.0f;             // screen pixels
    std::shared_ptr<const UiImage> image;  // optional
    // u0, v0, u1, v1; v = 0 is the image's first (top) row and maps to the rect's top edge.
    glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};
    // Drawn only inside this screen rectangle (x0, y0, x1, y1); the default clips nothing.
    glm::vec4 clip{-1e9f, -1e9f, 1e9f, 1e9f};
    bool clipped() const { return clip.x > -1e8f || clip.y > -1e8f || clip.z < 1e8f || clip.w < 1e8f; }
};

struct UiDrawList {
    std::vector<UiQuad> quads;  // back to front
};

// Clears `out` and fills it with every active canvas of the scene, lowest sort order first,
// elements in hierarchy order, with canvas-group alpha applied.
void BuildUiDrawList(Scene& scene, UiDrawList& out);

}  // namespace Engine
