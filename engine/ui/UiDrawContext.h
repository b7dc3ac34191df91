#pragma once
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

    // Appends a quad with the current alpha applied; fully transparent quads are left out.
    void Add(UiQuad quad) {
        quad.color.a *= alpha;
        if (quad.color.a <= 0.0f) return;
        list.quads.push_back(std::move(quad));
    }
};

}  // namespace Engine
