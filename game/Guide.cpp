#include "game/Guide.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "domain/AccountManager.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/save/SaveStore.h"
#include "engine/ui/MaskHollow.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/CameraFraming.h"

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

// x0, y0, x1, y1 of an x, y, w, h rectangle.
glm::vec4 Corners(const glm::vec4& r) {
    return {std::min(r.x, r.x + r.z), std::min(r.y, r.y + r.w), std::max(r.x, r.x + r.z), std::max(r.y, r.y + r.w)};
}

bool Overlap(const glm::vec4& a, const glm::vec4& b) { return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w; }

bool Inside(const glm::vec4& outer, const glm::vec4& r) {
    return r.x >= outer.x - 0.5f && r.y >= outer.y - 0.5f && r.z <= outer.z + 0.5f && r.w <= outer.w + 0.5f;
}

bool Clear(const glm::vec4& r, const std::vector<glm::vec4>& blockers) {
    return std::none_of(blockers.begin(), blockers.end(), [&](const glm::vec4& b) { return Overlap(r, b); });
}

// The shift (in pixels) nearest to none that keeps the text's rectangle `rect` inside `area` and
// clear of every blocker; sideways moves count double, so the text keeps to its column where it
// can. None found: empty. (The content sizes each text's rectangle to its line, so that the
// rectangle is what it covers without measuring the font.)
std::optional<glm::vec2> ClearShift(const glm::vec4& rect, const glm::vec4& area,
                                    const std::vector<glm::vec4>& blockers) {
    const float w = rect.z - rect.x, h = rect.w - rect.y;
    if (w <= 0.0f || h <= 0.0f) return std::nullopt;
    const float stepY = h / 4.0f, stepX = w / 16.0f;
    const int rows = static_cast<int>(std::ceil((area.w - area.y) / stepY)) + 1;
    std::optional<glm::vec2> best;
    float bestCost = 1e30f;
    for (int j = -rows; j <= rows; ++j)
        for (int i = -16; i <= 16; ++i) {
            const glm::vec2 shift{i * stepX, j * stepY};
            const float cost = std::abs(shift.y) + 2.0f * std::abs(shift.x);
            if (cost >= bestCost) continue;
            const glm::vec4 moved = glm::vec4(shift, shift);
            if (!Inside(area, rect + moved) || !Clear(rect + moved, blockers)) continue;
            best = shift;
            bestCost = cost;
        }
    return best;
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
    if (hollowRect && descriptionRect) PlaceDescription(*current);
}

void Guide::PlaceDescription(const Interactable& step) const {
    RectTransform* hollowRect = step.hollow ? step.hollow->GetComponent<RectTransform>() : nullptr;
    RectTransform* descriptionRect = step.description ? step.description->GetComponent<RectTransform>() : nullptr;
    if (!hollowRect || !descriptionRect) return;
    descriptionRect->SetLocalPosition(hollowRect->localPosition() + glm::vec2(0.0f, -DescriptionOffset));
    KeepOnScreen(*descriptionRect);
    RectTransform* parent = descriptionRect->parentRect();
    if (!parent) return;
    const std::vector<glm::vec4> blockers = Blockers(step);
    const glm::vec4 rect = Corners(descriptionRect->screenRect());
    if (Clear(rect, blockers)) return;
    // Where the level shows first (off the controls and the tray), then anywhere on the mask.
    const glm::vec4 whole = Corners(parent->screenRect());
    std::optional<glm::vec2> shift;
    if (Camera* camera = Camera::main())
        if (auto* framing = camera->GetComponent<CameraFraming>()) {
            const glm::vec4 level = framing->VisibleArea();
            shift = ClearShift(rect,
                               {std::max(level.x, whole.x), std::max(level.y, whole.y), std::min(level.z, whole.z),
                                std::min(level.w, whole.w)},
                               blockers);
        }
    if (!shift) shift = ClearShift(rect, whole, blockers);
    if (shift) descriptionRect->SetScreenPosition(descriptionRect->screenPosition() + *shift);
}

std::vector<glm::vec4> Guide::Blockers(const Interactable& step) const {
    std::vector<glm::vec4> blockers = _sights.Get(gameObject()->scene());
    if (const RectTransform* h = step.hollow ? step.hollow->GetComponent<RectTransform>() : nullptr)
        blockers.push_back(Corners(step.hollow->HollowRect(h->frame())));
    for (const auto& ref : keepClearOf)
        if (const RectTransform* r = ref.Get(); r && r->gameObject()->activeInHierarchy())
            blockers.push_back(Corners(r->screenRect()));
    return blockers;
}

void Guide::LateUpdate() {
    // The camera settles and pieces move after the step is shown: the text keeps out of their way.
    const GameObject* m = mask.Get();
    if (!m || !m->activeInHierarchy() || _step < 0 || static_cast<size_t>(_step) >= interactables.size()) return;
    const Interactable& step = interactables[static_cast<size_t>(_step)];
    const RectTransform* descriptionRect = step.description ? step.description->GetComponent<RectTransform>() : nullptr;
    if (!descriptionRect || !descriptionRect->gameObject()->activeInHierarchy()) return;
    if (!Clear(Corners(descriptionRect->screenRect()), Blockers(step))) PlaceDescription(step);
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
