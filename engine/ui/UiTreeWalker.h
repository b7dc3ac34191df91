#pragma once
#include <functional>
#include <vector>

#include "engine/ui/RectTransform.h"

namespace Engine {

class Canvas;
class GameObject;
class Graphic;
class Scene;

// One active object of a UI tree as it is drawn: its screen placement and what the canvas
// groups above it (and on it) say.
struct UiNode {
    GameObject* gameObject = nullptr;
    // Its enabled graphics, in component order.
    std::vector<Graphic*> graphics;
    RectTransform::Frame frame;
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    bool interactable = true;
    // The screen rectangle (x0, y0, x1, y1) the masks above it leave it (RectMask::NoClip: all).
    glm::vec4 clip{-1e9f, -1e9f, 1e9f, 1e9f};
};

// Visits every active object of every active root canvas in drawing order: canvases by
// sortOrder (lowest first, ties in the order they were enabled), objects depth first in
// hierarchy order. Layout groups arrange their children just before the children are visited.
class UiTreeWalker {
public:
    static std::vector<Canvas*> SortedCanvases(const Scene& scene);
    static void Walk(const Scene& scene, const std::function<void(const UiNode&)>& visit);
};

}  // namespace Engine
