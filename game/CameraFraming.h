#pragma once
#include <optional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "game/Rect.h"

namespace Engine {
class RectTransform;
}

namespace Ondrel::Game {

class GameLevel;

// Sits on the main camera and fits the level to the part of the screen that shows it: in the
// side view the whole level (car start to goal, where the pieces go, the stars) fills the space
// above the tray, right of the screen's left edge and left of the control column, below the top
// bar, whatever the screen's shape; in the 3D view the horizontal field of view stays that of a
// 16:9 screen, so a narrower screen sees as much of the water to either side. Off a level (the
// start screen) the camera keeps the pose it had when the scene started.
class CameraFraming final : public Engine::Component {
public:
    // The parts of the screen the side view must keep clear of; any may be left empty.
    Engine::ObjectRef<Engine::RectTransform> tray;
    Engine::ObjectRef<Engine::RectTransform> controls;
    Engine::ObjectRef<Engine::RectTransform> topBar;
    // World units kept free around the level's frame.
    float margin = 0.6f;
    // The 3D view's vertical field of view on a 16:9 screen.
    float referenceFieldOfView = 50.0f;

    // The frame a level asks for: its own `cameraFrame` when it names one, otherwise the car's
    // start, every goal, tip and star, and the water surface, with the car and flags standing on them.
    static Rect LevelFrame(const GameLevel& level, glm::vec3 carStart);
    // The world rectangle to show in the side view from now on.
    void Frame(const Rect& world);
    // Back to the camera of the start screen, as the scene had it.
    void RestoreStartView();
    // The side view of the level framed now, from wherever the camera was (the 3D view).
    void ShowSideView();
    const std::optional<Rect>& frame() const { return _frame; }

    // Screen pixels (x0, y0, x1, y1) the side view fits the level into.
    glm::vec4 VisibleArea() const;

    void Awake() override;
    void LateUpdate() override;

private:
    void Apply();

    std::optional<Rect> _frame;
    mutable std::optional<float> _trayTop;
    glm::vec3 _startPosition{0.0f};
    glm::vec3 _startEuler{0.0f};
    bool _startOrthographic = true;
    float _startSize = 5.0f, _startFov = 60.0f;
};

}  // namespace Ondrel::Game
