#pragma once
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/EngineContext.h"
#include "engine/core/Event.h"
#include "engine/core/SceneSystem.h"
#include "engine/input/Finger.h"

union SDL_Event;

namespace Engine {

// The fingers of one scene. The window loop, tests and scripts feed pointer changes through
// PointerDown/Move/Up at any time; they take effect, in order, at the start of the next frame,
// which is when the finger notifications run.
class InputSystem final : public SceneSystem {
public:
    // What makes a press a tap (the installed context's; see InputSettings).
    static InputSettings& settings() { return EngineContext::Current().input; }

    // Every finger that goes down or up in any scene of the run, after the UI has seen it.
    static Event<Finger&>& onFingerDown() { return EngineContext::Current().fingers.down; }
    static Event<Finger&>& onFingerUp() { return EngineContext::Current().fingers.up; }

    // Lifts every finger when the app is paused (focus lost), so none stays held.
    InputSystem();
    ~InputSystem() override;

    // The input system of the active scene (created on first use); null without one.
    static InputSystem* Current();

    void PointerDown(int index, glm::vec2 screenPosition, int buttons = 1);
    void PointerMove(int index, glm::vec2 screenPosition);
    void PointerUp(int index, glm::vec2 screenPosition);
    // Lifts every finger (focus lost, scene reset); none of them counts as a tap.
    void CancelAll();

    // Mouse (left, middle and right buttons, as finger 0) and touch events; SDL's mouse events
    // synthesised from touches are ignored. True when the event was a pointer event.
    bool HandleSdlEvent(const SDL_Event& event);

    // Fingers down now or gone up this frame, by index.
    const std::vector<Finger*>& fingers() const { return _view; }
    Finger* FindFinger(int index) const;

    // Tells whether a screen point is over a UI element that pointers hit (the UI installs it).
    std::function<bool(glm::vec2)> isOverGui;
    // Scene-local notifications, before the global ones; the UI's pointer events use these.
    Event<Finger&> fingerDown;
    Event<Finger&> fingerMoved;
    Event<Finger&> fingerUp;

    void OnFrameBegin() override;

private:
    enum class Kind { Down, Move, Up, Cancel };
    struct Pending {
        Kind kind;
        int index;
        glm::vec2 position;
        int buttons;
    };
    void Apply(const Pending& p);
    void RebuildView();
    int TouchIndex(int64_t sdlFingerId, bool allocate);
    void HandleTouch(const SDL_Event& event);

    std::vector<Pending> _pending;
    std::vector<std::unique_ptr<Finger>> _fingers;
    std::vector<Finger*> _view;
    std::unordered_map<int64_t, int> _touchIndex;
    int _mouseButtons = 0;
    uint64_t _nextSerial = 0;
    Subscription _pauseListener;
};

}  // namespace Engine
