#pragma once
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectRef.h"

namespace Engine {
class AudioClip;
class RectTransform;
}  // namespace Engine

namespace Ondrel::Game {

class Game;
class GameLevel;
class FloatObject;

// What makes a piece under a finger easy to aim, next to the game controller: the piece is held
// `holdAboveMm` above the touch point and drawn over banks and obstacles (its can't-drop tint
// with it), a thin marker lies where it would meet the water or the ground below it, lifting it
// out of the tray makes a sound, and a refused drop sends the tray icon flying back from where
// the piece was with a shake, a sound and, the first time in a session, a word of why.
class DragAid final : public Engine::Component {
public:
    Engine::ObjectRef<Game> game;
    // A flat, thin object (inactive until a piece is held) laid under the held piece.
    Engine::ObjectRef<Engine::GameObject> marker;
    float holdAboveMm = 10.0f;
    // The tray panel: as wide as the icons it holds (up to its width in the content), it
    // shrinks away once it holds none and while the car drives.
    Engine::ObjectRef<Engine::GameObject> tray;
    // Units of panel beyond the last icon's right edge.
    float trayEndPadding = 50.0f;
    // The control column (GO at its foot) the full tray must stop short of: on a small phone
    // the icons shrink to fit, though never under `minIconMm` across.
    Engine::ObjectRef<Engine::RectTransform> controls;
    float minIconMm = 9.0f;
    float trayShrinkSeconds = 0.2f;
    std::shared_ptr<Engine::AudioClip> pickUpSound;
    std::shared_ptr<Engine::AudioClip> refuseSound;
    std::shared_ptr<Engine::AudioClip> knockSound;
    std::string refusedMessage = "It can't go there: keep it clear of banks and the car";
    glm::vec4 freeColor{0.12f, 0.23f, 0.37f, 0.82f};
    glm::vec4 blockedColor{1.0f, 0.25f, 0.2f, 0.85f};

    void Update() override;
    void LateUpdate() override;

    // Refusals of pieces held somewhere so far in this run of the game (the explanation comes
    // with the first).
    static int refusalsThisSession() { return _refusals; }

private:
    void Attach(GameLevel* board);
    void OnRefused();
    void PlaceMarker(FloatObject& piece);
    void UpdateTray(GameLevel* board);
    void KeepTrayInside(Engine::RectTransform& panel);
    void FitIcons(GameLevel& board, Engine::RectTransform& panel);
    void Play(const std::shared_ptr<Engine::AudioClip>& clip, float volume = 1.0f);

    Engine::ObjectRef<GameLevel> _board;
    Engine::Subscription _boardListener;  // the board's refused drops
    Engine::ObjectRef<FloatObject> _held;
    glm::vec3 _lastHeldAt{0.0f};
    float _fullTrayWidth = 0.0f;
    std::optional<float> _trayHomeX;
    double _heldSince = 0.0;
    static inline int _refusals = 0;
};

}  // namespace Ondrel::Game
