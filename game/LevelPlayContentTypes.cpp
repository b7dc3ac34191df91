/*
 * Describes to the content system what takes part in playing a level: floating objects and their
 * icons, the tray, stars, the board, the camera framing and the car. Vehicle and audio types are
 * registered first, then the enums, then the components whose fields use them. MovePlatformer
 * comes last and supplies its own description. The function-local flag lets several callers ask
 * for this registration while the work runs once.
 */
#include "game/LevelPlayContentTypes.h"

#include "engine/assets/SharedAssetType.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioContentTypes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/vehicle/VehicleContentTypes.h"
#include "engine/vehicle/WheelController.h"
#include "game/CameraFraming.h"
#include "game/Car.h"
#include "game/CarWheelContact.h"
#include "game/FloatObject.h"
#include "game/FloatObjectIcon.h"
#include "game/GameLevel.h"
#include "game/MovePlatformer.h"
#include "game/Star.h"
#include "game/Tray.h"

namespace Ondrel::Game {

using namespace Engine;

void LevelPlayContentTypes::Register() {
    static bool done = false;
    if (done) return;
    done = true;
    VehicleContentTypes::Register();
    AudioContentTypes::Register();
    // Both enums are nested in FloatObject but are registered under their bare names, without the
    // class as a prefix, so another type registered as TorqueType or ShapeType would share the
    // name.
    EnumType<FloatObject::TorqueType>("TorqueType",
                                      {{"WorldUp", FloatObject::TorqueType::WorldUp},
                                       {"WorldUpBidirectional", FloatObject::TorqueType::WorldUpBidirectional}});
    EnumType<FloatObject::ShapeType>("ShapeType", {{"Cylinder", FloatObject::ShapeType::Cylinder},
                                                   {"Cube", FloatObject::ShapeType::Cube},
                                                   {"Sphere", FloatObject::ShapeType::Sphere}});
    ComponentType<FloatObject>("FloatObject")
        .Field("angularDrag", &FloatObject::angularDrag)
        .Field("torque", &FloatObject::torque)
        .Field("torqueMode", &FloatObject::torqueMode)
        .Field("fluidDensity", &FloatObject::fluidDensity)
        .Field("fluidDensityCoefficient", &FloatObject::fluidDensityCoefficient)
        .Field("finalTorqueCoefficient", &FloatObject::finalTorqueCoefficient)
        .Field("shapeType", &FloatObject::shapeType)
        .Field("collisionSound", &FloatObject::collisionSound)
        .Field("fallInWaterSound", &FloatObject::fallInWaterSound);
    ComponentType<FloatObjectIcon>("FloatObjectIcon")
        .Field("floatObjectTemplate", &FloatObjectIcon::floatObjectTemplate)
        .Method("OnClick", &FloatObjectIcon::OnClick);
    // Registered by name alone: content can refer to the component but has no fields to set
    // through this entry.
    ComponentType<Tray>("Tray");
    ComponentType<Star>("Star").Field("getStarSound", &Star::getStarSound);
    // Only the authored part of the board is listed. The bounds, the tray container, the finger
    // filter and the hold distance are left out and have to be set from code, and the icons list
    // is filled by ResetLevel.
    ComponentType<GameLevel>("GameLevel")
        .Field("floatObjectIcons", &GameLevel::floatObjectIcons)
        .Field("tips", &GameLevel::tips)
        .Field("cameraFrame", &GameLevel::cameraFrame)
        .Field("currentLevel", &GameLevel::currentLevel);
    ComponentType<CameraFraming>("CameraFraming")
        .Field("tray", &CameraFraming::tray)
        .Field("controls", &CameraFraming::controls)
        .Field("topBar", &CameraFraming::topBar)
        .Field("margin", &CameraFraming::margin)
        .Field("referenceFieldOfView", &CameraFraming::referenceFieldOfView);
    ComponentType<CarWheelContact>("CarWheelContact");
    // Names VehicleBase as the base, so only the members that Car itself adds are listed here;
    // VehicleContentTypes has already run at the top.
    ComponentType<Car>("Car")
        .Base<VehicleBase>()
        .Field("maxBrakeTorque", &Car::maxBrakeTorque)
        .Field("maxMotorTorque", &Car::maxMotorTorque)
        .Field("engineRunningSound", &Car::engineRunningSound)
        .Field("smokeParticles", &Car::smokeParticles)
        .Field("velocityCorrectionFactor", &Car::velocityCorrectionFactor)
        .Field("stuckSeconds", &Car::stuckSeconds)
        .Field("overturnedSeconds", &Car::overturnedSeconds);
    MovePlatformer::Register();
}

}  // namespace Ondrel::Game
