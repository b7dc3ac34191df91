#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"

namespace Engine {
class RectTransform;
}

namespace Ondrel::Widgets {

// Keeps a panel of the top bar clear of a column of controls on the right-hand edge. On a small,
// dense screen the canvas has fewer units across (controls keep their size in millimetres), and a
// panel laid out for the full width would run under the column: it then narrows from its right
// edge, its left edge staying, and its contents shrink with it so they still fit. Refitted when
// the canvas changes size.
class TopBarFit final : public Engine::Component {
public:
    // The panel that gives way; its contents are its direct children.
    Engine::ObjectRef<Engine::RectTransform> panel;
    // What it keeps clear of.
    Engine::ObjectRef<Engine::RectTransform> column;
    // Units kept between the panel and the column.
    float gap = 20.0f;
    // The panel never narrows below this many units (its text would no longer read).
    float minWidth = 380.0f;

    void Start() override;
    void LateUpdate() override;

    // The panel's width now as a share of its full width (1: not narrowed).
    float fitScale() const { return _scale; }

private:
    struct Child {
        Engine::ObjectRef<Engine::RectTransform> rect;
        glm::vec2 position{0.0f};
    };
    void Fit();

    float _fullWidth = -1.0f;
    float _left = 0.0f;  // the panel's left edge from its anchors, in units
    std::vector<Child> _children;
    glm::vec2 _fittedFor{-1.0f};
    float _scale = 1.0f;
};

}  // namespace Ondrel::Widgets
