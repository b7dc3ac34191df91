/*
 * Runs one attempt on a level's board as a loop over the tray: an icon's event creates its object,
 * Update moves that object with the finger, and a finger going up places or refuses it. The
 * current index ties the loop together, since it selects the icon that may be taken, the tip to
 * show and the icon to bring back. It moves on only after a successful placement, so a refused
 * piece can be taken again. Tutorial calls are made along the way, and Guide ignores those that do
 * not fit its current step.
 */
#include "game/GameLevel.h"

#include <algorithm>

#include "domain/AccountManager.h"
#include "engine/assets/Instantiate.h"
#include "engine/async/Async.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/FloatObject.h"
#include "game/FloatObjectIcon.h"
#include "game/Guide.h"
#include "game/Star.h"

namespace Ondrel::Game {

using namespace Engine;

namespace {

// Active below the board: the board itself may still be turning active while it wakes, so its
// descendants' hierarchy flags are not settled yet and each object's own flag is asked instead.
bool ActiveBelow(const Component& c, const Transform* board) {
    if (!c.enabled()) return false;
    // Starts at the component's own object and stops short of the board. A star that is active
    // itself but sits under an inactive group is therefore rejected at the group.
    for (const Transform* t = c.transform(); t && t != board; t = t->parent())
        if (!t->gameObject()->activeSelf()) return false;
    return true;
}

}  // namespace

void GameLevel::Awake() {
    // The callback captures this, so the subscription is held in a member of the board.
    _fingerUpListener = InputSystem::onFingerUp().Subscribe([this](Finger& finger) { OnFingerUp(finger); });
    for (Star* star : gameObject()->GetComponentsInChildren<Star>(true)) {
        // A star skipped here gets no listener, so it would not be counted even if it were
        // switched on later.
        if (!ActiveBelow(*star, transform())) continue;
        _stars.emplace_back(star);
        _starListeners.push_back(star->OnGetStar.Subscribe([this] { GetStar(); }));
    }
}

void GameLevel::Start() { FirstActivation().Forget(); }

Task<> GameLevel::FirstActivation() {
    ResetLevel();
    co_await Async::EndOfFrame();
    if (!Domain::AccountManager::Instance().Account().guide) co_return;
    Guide* guide = Guide::Instance();
    if (!guide) {
        Log::Warning("GameLevel '{}': the tutorial is pending but the scene has no guide", gameObject()->name());
        co_return;
    }
    // The first entry is null when the first template is empty, because ResetLevel keeps a place
    // for it.
    if (icons.empty() || !icons.front()) {
        Log::Error("GameLevel '{}': the tutorial is pending but the tray has no icon to point at",
                   gameObject()->name());
        co_return;
    }
    guide->ShowGuide(0, icons.front()->transform());
}

void GameLevel::ResetLevel() {
    _draggingFloatObject = nullptr;
    _currentFloatingObjectIndex = 0;
    for (auto& dropped : _dropFloatingObjects)
        if (dropped) Object::Destroy(dropped->gameObject());
    _dropFloatingObjects.clear();
    for (auto& tip : tips)
        if (tip) tip->SetActive(false);

    Transform* tray = itemsContent ? itemsContent->transform() : nullptr;
    // Counting down keeps the remaining indices valid even if a child leaves the list at once.
    // With three children i takes 2, 1, 0, and the test before the decrement ends the loop without
    // wrapping the unsigned value.
    if (tray)
        for (size_t i = tray->childCount(); i-- > 0;) Object::Destroy(tray->GetChild(i)->gameObject());
    icons.clear();
    _iconListeners.clear();
    // A level without icons needs no container and passes silently; the loop below then has
    // nothing to do.
    if (!tray && !floatObjectIcons.empty()) {
        Log::Error("GameLevel '{}': no tray container (itemsContent) to put {} icons in", gameObject()->name(),
                   floatObjectIcons.size());
        return;
    }
    for (size_t i = 0; i < floatObjectIcons.size(); ++i) {
        FloatObjectIcon* copy = floatObjectIcons[i] ? Instantiate(floatObjectIcons[i].Get(), tray, true) : nullptr;
        if (!copy) Log::Error("GameLevel '{}': floatObjectIcons[{}] is empty", gameObject()->name(), i);
        // A null copy is stored as well, so that positions keep matching: with the second of three
        // templates empty, the third copy is still icons[2] and has index 2.
        icons.emplace_back(copy);
        if (!copy) continue;
        copy->index = static_cast<int32_t>(i);
        _iconListeners.push_back(
            copy->OnCreateFloatObect.Subscribe([this](FloatObjectIcon& icon) { OnCreateFloatObject(icon); }));
    }
}

void GameLevel::OnCreateFloatObject(FloatObjectIcon& icon) {
    // Ignores a request while an object is in hand or when it is not this icon's turn: with the
    // current index at 1, icons 0 and 2 do nothing.
    if (_draggingFloatObject || icon.index != _currentFloatingObjectIndex) return;
    FloatObject* floatTemplate = icon.FloatObjectTemplate();
    if (!floatTemplate) {
        Log::Error("GameLevel '{}': icon {} has no floating-object template", gameObject()->name(), icon.index);
        return;
    }
    icon.Hide();
    Transform* from = floatTemplate->transform();
    FloatObject* copy = Instantiate(floatTemplate, from->position(), from->rotation(), transform());
    _draggingFloatObject = copy;
    // Moves the new object to the finger right away instead of leaving it at the template's
    // position until the next Update.
    Drag();
    if (currentLevel == 0) {
        ShowTip();
        const auto index = static_cast<size_t>(_currentFloatingObjectIndex);
        Guide* guide = Guide::Instance();
        if (index < tips.size() && tips[index] && guide)
            guide->ShowGuide(1, tips[index]->transform());
        else
            Log::Error("GameLevel '{}': the first level needs a tip and a guide for object {}", gameObject()->name(),
                       index);
    }
    // With three icons this fires when index 2 is picked up, before it is known whether the piece
    // can be placed; a refusal later sends false.
    if (_currentFloatingObjectIndex == static_cast<int32_t>(floatObjectIcons.size()) - 1)
        OnCreateLastFloatObject.Invoke(true);
}

void GameLevel::Update() { Drag(); }

void GameLevel::Drag() {
    FloatObject* dragged = _draggingFloatObject.Get();
    if (!dragged) return;
    // With several fingers down the last one decides.
    const glm::vec2 above(0.0f, HoldAbovePixels());
    for (Finger* finger : Use.GetFingers(true)) dragged->MouseDrag(finger->screenPosition + above, bounds);
}

// A negative setting counts as 0. For example, 5 mm at 16 pixels per millimetre gives 80 pixels.
float GameLevel::HoldAbovePixels() const { return std::max(0.0f, holdAboveMm) * Screen::PixelsPerMillimetre(); }

// Which finger rose is not examined: with two fingers down, the first to go up ends the drag.
void GameLevel::OnFingerUp(Finger&) {
    FloatObject* dragged = _draggingFloatObject.Get();
    if (!dragged) return;
    _dropFloatingObjects.emplace_back(dragged);
    const bool placed = dragged->Place();
    _draggingFloatObject = nullptr;
    if (placed) {
        // Must come before the index moves, since the tip is looked up by the current index.
        // Placing object 0 of three hides tip 0 and then makes 1 current; after object 2 the index
        // stays at 2.
        HideTip();
        if (_currentFloatingObjectIndex < static_cast<int32_t>(floatObjectIcons.size()) - 1)
            ++_currentFloatingObjectIndex;
        if (Guide* guide = Guide::Instance()) guide->ShowGuide(2, nullptr);
        return;
    }
    // The index is left alone on a refusal, so the icon shown again below is the one that may be
    // taken next.
    Object::Destroy(dragged->gameObject());
    const auto index = static_cast<size_t>(_currentFloatingObjectIndex);
    if (index < icons.size() && icons[index]) {
        icons[index]->Show();
        // The tutorial's place step frames the water and holds every other touch: after a refusal
        // it points at the piece in the tray again.
        if (Guide* guide = Guide::Instance()) guide->ReturnTo(0, icons[index]->transform());
    }
    OnCreateLastFloatObject.Invoke(false);
}

void GameLevel::ShowTip() { SetTipActive(true); }

void GameLevel::HideTip() { SetTipActive(false); }

void GameLevel::SetTipActive(bool active) {
    const auto index = static_cast<size_t>(_currentFloatingObjectIndex);
    // Tips are optional here: an index past the list or an empty entry is passed over.
    if (index < tips.size() && tips[index]) tips[index]->SetActive(active);
}

void GameLevel::GetStar() {
    ++_starAmount;
    OnGetStar.Invoke();
}

}  // namespace Ondrel::Game
