/*
 * Runs the modules' Register functions one after another in a fixed order and keeps no state of
 * its own, so a second call would run each of them again. The engine's kinds come first, then the
 * instruction and widget kinds, then the popups, and the level, game and hinge kinds last. A new
 * module belongs after those whose kinds it refers to.
 */
#include "game/ContentTypes.h"

#include "engine/actions/ActionsContentTypes.h"
#include "engine/audio/AudioContentTypes.h"
#include "engine/physics/PhysicsContentTypes.h"
#include "engine/render/RenderContentTypes.h"
#include "engine/ui/UiContentTypes.h"
#include "engine/vehicle/VehicleContentTypes.h"
#include "engine/water/WaterContentTypes.h"
#include "game/GameContentTypes.h"
#include "game/HingeContentTypes.h"
#include "game/LevelPlayContentTypes.h"
#include "game/ui/popups/PopupContentTypes.h"
#include "scripts/instructions/InstructionUIChangeLabel.h"
#include "widgets/WidgetContentTypes.h"

namespace Ondrel::Game {

void ContentTypes::RegisterAll() {
    // Lower layers first: later registrations refer to their kinds.
    Engine::UiContentTypes::Register();
    Engine::AudioContentTypes::Register();
    Engine::ActionsContentTypes::Register();
    Engine::PhysicsContentTypes::Register();
    Engine::RenderContentTypes::Register();
    Engine::WaterContentTypes::Register();
    Engine::VehicleContentTypes::Register();
    Scripts::Instructions::InstructionUIChangeLabel::Register();
    Widgets::WidgetContentTypes::Register();
    UI::Popups::PopupContentTypes::Register();
    LevelPlayContentTypes::Register();
    GameContentTypes::Register();
    HingeContentTypes::Register();
}

}  // namespace Ondrel::Game
