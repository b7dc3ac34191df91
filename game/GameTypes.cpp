/*
 * Registers the tutorial step record and the Guide component that holds a list of such records,
 * with FinishCurrent callable by name. The work is done on the first call only.
 */
#include "game/GameTypes.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/ui/MaskHollow.h"
#include "engine/ui/TextLabel.h"
#include "game/Guide.h"
#include "game/Interactable.h"

namespace Ondrel::Game {

using namespace Engine;

void GameTypes::Register() {
    static bool done = false;
    if (done) return;
    done = true;
    // Comes before Guide, whose interactables field is made of these records.
    RecordType<Interactable>("Interactable")
        .Field("hollow", &Interactable::hollow)
        .Field("description", &Interactable::description)
        .Field("target", &Interactable::target);
    ComponentType<Guide>("Guide")
        .Field("dontDestroyOnLoad", &Guide::dontDestroyOnLoad)
        .Field("mask", &Guide::mask)
        .Field("maxStep", &Guide::maxStep)
        .Field("interactables", &Guide::interactables)
        .Method("FinishCurrent", &Guide::FinishCurrent);
}

}  // namespace Ondrel::Game
