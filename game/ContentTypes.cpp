#include "game/ContentTypes.h"

#include "engine/actions/FrameworkTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"
#include "engine/vehicle/VehicleTypes.h"
#include "engine/water/WaterTypes.h"
#include "game/GameTypes.h"
#include "game/HingeTypes.h"
#include "game/LevelPlayTypes.h"
#include "game/ui/popups/PopupTypes.h"
#include "scripts/instructions/InstructionUIChangeLabel.h"
#include "widgets/WidgetTypes.h"

namespace Ondrel::Game {

void ContentTypes::RegisterAll() {
    // Lower layers first: later registrations refer to their kinds.
    Engine::UiTypes::Register();
    Engine::AudioTypes::Register();
    Engine::FrameworkTypes::Register();
    Engine::PhysicsTypes::Register();
    Engine::RenderTypes::Register();
    Engine::WaterTypes::Register();
    Engine::VehicleTypes::Register();
    Scripts::Instructions::InstructionUIChangeLabel::Register();
    Widgets::WidgetTypes::Register();
    UI::Popups::PopupTypes::Register();
    LevelPlayTypes::Register();
    GameTypes::Register();
    HingeTypes::Register();
}

}  // namespace Ondrel::Game
