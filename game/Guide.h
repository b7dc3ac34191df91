#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/ObjectRef.h"
#include "game/Interactable.h"
#include "game/LevelSights.h"
#include "widgets/Singleton.h"

namespace Engine {
class RectTransform;
}

namespace Ondrel::Game {

// The tutorial overlay: a dimming mask whose cut-out frames one thing to touch, with a text under
// it. Steps come in a fixed order; a step is shown only while it is the current one, and the
// progress is kept in the save store so that the tutorial goes on where it stopped. The text
// stands where its content puts it unless it would hide a star, a goal, the car or a piece (or
// its own cut-out): then it moves to the nearest place clear of them, in the part of the screen
// that shows the level if it can, and moves again whenever one of them comes under it.
class Guide : public Widgets::Singleton<Guide> {
public:
    static constexpr const char* SAVE_KEY = "Guide";
    // Interface units between the cut-out and the explanation below it.
    static constexpr float DescriptionOffset = 130.0f;

    Engine::ObjectRef<Engine::GameObject> mask;
    int32_t maxStep = 3;
    // Entry n describes step n.
    std::vector<Interactable> interactables;
    // Interface elements the text also keeps clear of while they show (the pointing hand).
    std::vector<Engine::ObjectRef<Engine::RectTransform>> keepClearOf;

    int32_t Step() const { return _step; }

    // Shows `step` when it is the current one, framing `target` (a UI element or a scene object),
    // or the step's own target when none is given.
    void ShowGuide(int32_t step, Engine::Transform* target = nullptr);
    void LateUpdate() override;
    // Ends the current step, shown or not, and saves the progress.
    void FinishCurrent();
    // Goes back from the step after `step` to `step` and shows it, framing `target`: the mask
    // holds every touch outside its cut-out, so a step whose action failed (a refused drop) must
    // point at what starts it again.
    void ReturnTo(int32_t step, Engine::Transform* target = nullptr);

protected:
    void OnCreate() override;

private:
    // The current step's entry; null (with an error in the log) when the content has none.
    const Interactable* Current() const;
    void PlaceHollow(const Interactable& step, Engine::Transform& target) const;
    // Puts the current step's text by its cut-out, clear of what the player must see.
    void PlaceDescription(const Interactable& step) const;
    // Screen rectangles (x0, y0, x1, y1) the step's text must not cover.
    std::vector<glm::vec4> Blockers(const Interactable& step) const;
    void HideCurrent();

    int32_t _step = 0;
    // What the text keeps clear of on the level, checked in every frame.
    mutable LevelSightCache _sights;
};

}  // namespace Ondrel::Game
