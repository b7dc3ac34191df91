#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace Engine {

// Marks the mesh renderers of its object and children while on: a pulsing tint and an outline
// in `color` (red by default: "this cannot go here").
class HighlightEffect final : public Component {
public:
    glm::vec3 color{1.0f, 0.12f, 0.10f};
    float pulsesPerSecond = 2.5f;
    float tintMin = 0.35f, tintMax = 0.70f;  // share of the highlight colour in the surface
    float outlineWidth = 0.07f;              // world units
    bool outline = true;

    void SetHighlighted(bool on) { _highlighted = on; }
    bool IsHighlighted() const { return _highlighted; }
    // Current tint share at unscaled time t (the effect keeps pulsing while the game is paused).
    float TintAt(double t) const;

private:
    bool _highlighted = false;
};

}  // namespace Engine
