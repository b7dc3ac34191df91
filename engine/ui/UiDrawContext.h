#pragma once
#include <algorithm>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"

namespace Engine {

// What an element needs while it is drawn: the list to append to, its own screen placement
// and the alpha of the canvas groups above it.
class UiDrawContext {
public:
    explicit UiDrawContext(UiDrawList& list) : list(list) {}

    UiDrawList& list;
    RectTransform::Frame frame;
    float alpha = 1.0f;
    // What the masks above the element leave of the screen (x0, y0, x1, y1).
    glm::vec4 clip{-1e9f, -1e9f, 1e9f, 1e9f};

    // Appends a quad with the current alpha and clip applied; fully transparent quads and quads
    // wholly clipped away are left out.
    void Add(UiQuad quad) {
        quad.color.a *= alpha;
        if (quad.color.a <= 0.0f) return;
        quad.clip = clip;
        if (quad.clipped()) {
            const glm::vec4 r = quad.rect;
            if (std::max(r.x, r.x + r.z) <= clip.x || std::min(r.x, r.x + r.z) >= clip.z ||
                std::max(r.y, r.y + r.w) <= clip.y || std::min(r.y, r.y + r.w) >= clip.w)
                return;
        }
        list.quads.push_back(std::move(quad));
    }
};

}  // namespace Engine
