#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace Engine {

class GameObject;

// Clips its object's descendants to its rectangle: they draw only inside it and fingers hit
// them only there (a scrolled list inside a window). Masks inside masks clip to the overlap.
class RectMask final : public Component {
public:
    // No clip at all, as x0, y0, x1, y1 in screen pixels.
    static constexpr glm::vec4 NoClip{-1e9f, -1e9f, 1e9f, 1e9f};

    // The screen rectangle (x0, y0, x1, y1) the masks above `go` leave it; NoClip when none does.
    static glm::vec4 ClipOf(const GameObject& go);
    static glm::vec4 Intersect(const glm::vec4& a, const glm::vec4& b);
    static bool Contains(const glm::vec4& clip, glm::vec2 p) {
        return p.x >= clip.x && p.x <= clip.z && p.y >= clip.y && p.y <= clip.w;
    }
};

}  // namespace Engine
