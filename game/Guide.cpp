#include "game/Guide.h"

#include "domain/AccountManager.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/save/SaveStore.h"
#include "engine/ui/MaskHollow.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

namespace Ondrel::Game {

using namespace Engine;

namespace {

void SetActive(GameObject* go, bool active) {
    if (go) go->SetActive(active);
}

GameObject* ObjectOf(const Component* c) { return c ? c->gameObject() : nullptr; }

// Slides an explanation back inside its parent (the mask, which spans the usable screen) when
// the thing it explains sits near an edge; it stays as close to its place as it can.
void KeepOnScreen(RectTransform& rect) {
    RectTransform* parent = rect.parentRect();
    if (!parent) return;
    const glm::vec4 area = parent->screenRect(), r = rect.screenRect();
    glm::vec2 shift(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        const float lo = area[axis], hi = area[axis] + area[axis + 2];
        const float r0 = r[axis], r1 = r[axis] + r[axis + 2];
        if (r1 - r0 > hi - lo)
            shift[axis] = (lo + hi - r0 - r1) * 0.5f;
        else if (r0 < lo)
            shift[axis] = lo - r0;
        else if (r1 > hi)
            shift[axis] = hi - r1;
    }
    if (shift != glm::vec2(0.0f)) rect.SetScreenPosition(rect.screenPosition() + shift);
}

}  // namespace

void Guide::OnCreate() {
    SaveStore& store = SaveStore::Default();
    if (!store.Has(SAVE_KEY)) return;
    LoadResult<int32_t> saved = store.Load<int32_t>(SAVE_KEY);
    if (saved)
        _step = *saved;
    else
        Log::Error("Guide: the saved step under \"{}\" cannot be read ({}); the tutorial starts over", SAVE_KEY,
                   saved.error());
}

const Interactable* Guide::Current() const {
    if (_step < 0 || static_cast<size_t>(_step) >= interactables.size()) {
        Log::Error("Guide: no interactable for step {} ({} given)", _step, interactables.size());
        return nullptr;
    }
    return &interactables[static_cast<size_t>(_step)];
}

void Guide::ShowGuide(int32_t step, Transform* target) {
    if (step != _step || _step >= maxStep) return;
    const Interactable* current = Current();
    Transform* t = target ? target : current ? current->target.Get() : nullptr;
    // The mask holds every touch outside the cut-out, so framing a control that is hidden (the tip
    // button of the later levels) would leave the player with nothing to press. The step waits
    // for a moment when its control is on the screen.
    if (t && t->GetComponent<RectTransform>() && !t->gameObject()->activeInHierarchy()) {
        Log::Info("Guide: step {} waits, its control \"{}\" is hidden", _step, t->name());
        return;
    }
    Log::Info("ShowGuide: {0}", _step);
    SetActive(mask.Get(), true);
    if (!current) return;
    SetActive(ObjectOf(current->hollow.Get()), true);
    SetActive(ObjectOf(current->description.Get()), true);

    if (t && current->hollow) PlaceHollow(*current, *t);

    // The explanation follows the cut-out also when there is nothing to frame.
    RectTransform* hollowRect = current->hollow ? current->hollow->GetComponent<RectTransform>() : nullptr;
    RectTransform* descriptionRect =
        current->description ? current->description->GetComponent<RectTransform>() : nullptr;
    if (hollowRect && descriptionRect) {
        descriptionRect->SetLocalPosition(hollowRect->localPosition() + glm::vec2(0.0f, -DescriptionOffset));
        KeepOnScreen(*descriptionRect);
    }
}

void Guide::PlaceHollow(const Interactable& step, Transform& target) const {
    RectTransform* hollowRect = step.hollow->GetComponent<RectTransform>();
    if (!hollowRect) {
        Log::Error("Guide: the hollow of step {} has no rectangle", _step);
        return;
    }
    if (RectTransform* targetRect = target.GetComponent<RectTransform>()) {
        hollowRect->SetScreenPosition(targetRect->screenPosition());
        return;
    }
    RectTransform* parent = hollowRect->parentRect();
    Camera* camera = Camera::main();
    if (!parent || !camera) {
        Log::Error("Guide: step {} cannot frame the scene object \"{}\" ({})", _step, target.name(),
                   parent ? "no camera" : "the hollow's parent is not a rectangle");
        return;
    }
    const glm::vec3 screen = camera->WorldToScreenPoint(target.position());
    glm::vec2 local(0.0f);
    if (parent->ScreenPointToLocalPoint(glm::vec2(screen), local)) hollowRect->SetLocalPosition(local);
}

void Guide::HideCurrent() {
    SetActive(mask.Get(), false);
    if (_step >= 0 && static_cast<size_t>(_step) < interactables.size()) {
        const Interactable& current = interactables[static_cast<size_t>(_step)];
        SetActive(ObjectOf(current.hollow.Get()), false);
        SetActive(ObjectOf(current.description.Get()), false);
    }
}

void Guide::ReturnTo(int32_t step, Transform* target) {
    if (step < 0 || _step != step + 1 || _step >= maxStep) return;
    HideCurrent();
    _step = step;
    Log::Info("Guide: back to step {}", _step);
    SaveResult saved = SaveStore::Default().Save<int32_t>(SAVE_KEY, _step);
    if (!saved) Log::Error("Guide: step {} not saved: {}", _step, saved.error);
    ShowGuide(step, target);
}

void Guide::FinishCurrent() {
    if (_step >= maxStep) return;
    HideCurrent();
    ++_step;
    Log::Info("FinishCurrent: {0}", _step);
    if (_step >= maxStep) {
        Domain::AccountManager& accounts = Domain::AccountManager::Instance();
        accounts.Account().FinishGuide();
        accounts.Save();
    }
    SaveResult saved = SaveStore::Default().Save<int32_t>(SAVE_KEY, _step);
    if (!saved) Log::Error("Guide: step {} not saved: {}", _step, saved.error);
}

}  // namespace Ondrel::Game
