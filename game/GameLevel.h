#pragma once
#include <cstdint>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/ObjectRef.h"
#include "engine/input/FingerFilter.h"
#include "game/Rect.h"

namespace Engine {
class RectTransform;
struct Finger;
}  // namespace Engine

namespace Ondrel::Game {

class FloatObject;
class FloatObjectIcon;
class Star;

// The board at the root of a level's content: fills the tray with one icon per floating object,
// creates the object of the current icon, moves it with the finger, places or refuses it when a
// finger goes up, shows the tips, counts the stars and drives the first tutorial steps. One
// board lives as long as one attempt.
class GameLevel final : public Engine::Component {
public:
    // Tray icons in the order their objects must be used; icon i creates object i.
    std::vector<Engine::ObjectRef<FloatObjectIcon>> floatObjectIcons;
    // Tip i marks where object i belongs; inactive until shown.
    std::vector<Engine::ObjectRef<Engine::GameObject>> tips;
    // The world rectangle (x, y, width, height) the side view shows; all zero: worked out from
    // the car's start, the goal, the tips and the stars.
    glm::vec4 cameraFrame{0.0f};
    // Set by the controller before the first activation.
    Rect bounds;
    Engine::ObjectRef<Engine::RectTransform> itemsContent;
    int32_t currentLevel = 0;
    // The fingers that move a dragged object.
    Engine::FingerFilter Use;
    // The dragged object is held this far above the finger's point on the screen, so that the
    // fingertip does not hide it; set by the controller (0: right under the finger).
    float holdAboveMm = 0.0f;
    // That distance in screen pixels at the screen's density.
    float HoldAbovePixels() const;

    // The icon copies in the tray; entry i is the copy of template i.
    std::vector<Engine::ObjectRef<FloatObjectIcon>> icons;

    // Raised once per collected star, after the count has risen.
    Engine::Event<> OnGetStar;
    // true: the last object of the tray was taken; false: a placement was refused.
    Engine::Event<bool> OnCreateLastFloatObject;

    int32_t StarAmount() const { return _starAmount; }

    // Empties and rebuilds the tray.
    void ResetLevel();
    void ShowTip();
    void HideTip();

    FloatObject* draggingFloatObject() const { return _draggingFloatObject.Get(); }
    int32_t currentFloatingObjectIndex() const { return _currentFloatingObjectIndex; }
    const std::vector<Engine::ObjectRef<FloatObject>>& dropFloatingObjects() const { return _dropFloatingObjects; }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    // Builds the tray, then points the tutorial at its first icon when that is pending.
    Engine::Task<> FirstActivation();
    void OnCreateFloatObject(FloatObjectIcon& icon);
    void Drag();
    void OnFingerUp(Engine::Finger& finger);
    void GetStar();
    void SetTipActive(bool active);

    Engine::ObjectRef<FloatObject> _draggingFloatObject;
    int32_t _currentFloatingObjectIndex = 0;
    std::vector<Engine::ObjectRef<FloatObject>> _dropFloatingObjects;
    std::vector<Engine::ObjectRef<Star>> _stars;
    int32_t _starAmount = 0;
    Engine::Subscription _fingerUpListener;
    std::vector<Engine::Subscription> _starListeners;
    // The icons live in the controller's container and may outlive the board.
    std::vector<Engine::Subscription> _iconListeners;
};

}  // namespace Ondrel::Game
