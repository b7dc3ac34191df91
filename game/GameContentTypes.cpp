/*
 * Binds C++ members to the names under which content refers to them: a chain of builder calls
 * pairs strings with member pointers for the tutorial, drag, sound and controller types. It then
 * hands over to the registrations of the level-play types, the bomb and the water pool, so one
 * call to Register covers them too. A function-local flag makes repeated calls return without
 * doing anything.
 */
#include "game/GameContentTypes.h"

#include "engine/actions/Actions.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/audio/AudioClip.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/MaskHollow.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/Bomb.h"
#include "game/DragAid.h"
#include "game/Game.h"
#include "game/Guide.h"
#include "game/Interactable.h"
#include "game/LevelPlayContentTypes.h"
#include "game/TapSound.h"
#include "game/WaterPool.h"

namespace Ondrel::Game {

using namespace Engine;

void GameContentTypes::Register() {
    static bool done = false;
    if (done) return;
    // Set before the work starts, so a call that comes back here during registration returns at
    // once instead of registering the types a second time.
    done = true;
    // Described ahead of Guide, whose interactables field is a vector of this record.
    RecordType<Interactable>("Interactable")
        .Field("hollow", &Interactable::hollow)
        .Field("description", &Interactable::description)
        .Field("target", &Interactable::target);
    // The strings are independent of the C++ identifiers: renaming a member in the class leaves
    // the registered name as it was, while changing a string here changes the name content must
    // use.
    ComponentType<Guide>("Guide")
        .Field("dontDestroyOnLoad", &Guide::dontDestroyOnLoad)
        .Field("mask", &Guide::mask)
        .Field("maxStep", &Guide::maxStep)
        .Field("interactables", &Guide::interactables)
        .Method("FinishCurrent", &Guide::FinishCurrent)
        .Field("keepClearOf", &Guide::keepClearOf);
    ComponentType<DragAid>("DragAid")
        .Field("game", &DragAid::game)
        .Field("marker", &DragAid::marker)
        .Field("holdAboveMm", &DragAid::holdAboveMm)
        .Field("tray", &DragAid::tray)
        .Field("trayShrinkSeconds", &DragAid::trayShrinkSeconds)
        .Field("trayEndPadding", &DragAid::trayEndPadding)
        .Field("controls", &DragAid::controls)
        .Field("minIconMm", &DragAid::minIconMm)
        .Field("pickUpSound", &DragAid::pickUpSound)
        .Field("refuseSound", &DragAid::refuseSound)
        .Field("knockSound", &DragAid::knockSound)
        .Field("refusedMessage", &DragAid::refusedMessage)
        .Field("freeColor", &DragAid::freeColor)
        .Field("blockedColor", &DragAid::blockedColor);
    ComponentType<TapSound>("TapSound").Field("clip", &TapSound::clip);
    // The level gets its own itemsContent and bounds from code, not from content; the fields here
    // belong to the controller. The OnClick entries only take the addresses of the methods,
    // nothing is called during registration.
    ComponentType<Game>("Game")
        .Field("startUI", &Game::startUI)
        .Field("gameUI", &Game::gameUI)
        .Field("camera3DActions", &Game::camera3DActions)
        .Field("camera2DActions", &Game::camera2DActions)
        .Field("motorOffActions", &Game::motorOffActions)
        .Field("globalPhysicMaterial", &Game::globalPhysicMaterial)
        .Field("carStartPosition", &Game::carStartPosition)
        .Field("itemsContent", &Game::itemsContent)
        .Field("min", &Game::min)
        .Field("max", &Game::max)
        .Field("handTip", &Game::handTip)
        .Field("tipWithAd", &Game::tipWithAd)
        .Field("tip", &Game::tip)
        .Field("cameraText", &Game::cameraText)
        .Field("timeText", &Game::timeText)
        .Field("starCountText", &Game::starCountText)
        .Field("levelNameText", &Game::levelNameText)
        .Field("winSound", &Game::winSound)
        .Field("loseSound", &Game::loseSound)
        .Field("currentLevel", &Game::currentLevel)
        .Field("winEffects", &Game::winEffects)
        .Method("OnClickStart", &Game::OnClickStart)
        .Method("OnClickTip", &Game::OnClickTip)
        .Method("OnClickTipWithAd", &Game::OnClickTipWithAd)
        .Method("OnClickReset", &Game::OnClickReset)
        .Method("OnClickCar", &Game::OnClickCar)
        .Method("OnClickSetting", &Game::OnClickSetting)
        .Method("OnClickLevelSection", &Game::OnClickLevelSection)
        .Method("OnClickBack", &Game::OnClickBack)
        .Method("OnClickShowBanner", &Game::OnClickShowBanner)
        .Method("OnClickHideBanner", &Game::OnClickHideBanner)
        .Method("OnClickView", &Game::OnClickView);
    // Has its own once-only flag, so it may also have been called from elsewhere before this
    // point.
    LevelPlayContentTypes::Register();
    Bomb::Register();
    WaterPool::Register();
}

}  // namespace Ondrel::Game
