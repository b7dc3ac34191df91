/*
 * Times two costs of playing a level: a whole frame with floating boards, a held piece and a
 * driving car, and a rebuild of the icon tray. Both scenes are built in code from the same Piece
 * helper, with the layers named first because later set-up looks them up by name. Set-up and the
 * first frames run before the timed loops.
 */
#include <benchmark/benchmark.h>

#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/vehicle/WheelController.h"
#include "engine/water/MassFromVolume.h"
#include "engine/water/WaterObject.h"
#include "engine/water/WaterSurface.h"
#include "game/Car.h"
#include "game/FloatObject.h"
#include "game/FloatObjectIcon.h"
#include "game/GameLevel.h"
#include "game/LevelPlayContentTypes.h"
#include "tests/support/CarFrame.h"

using namespace Engine;
using namespace Ondrel::Game;

namespace {

// Gives each listed name a layer unless it already has one, so a second call changes nothing. The
// search starts at 8 and passes over slots in use: if 8 and 9 are taken, the first missing name
// gets 10.
void NameLayers() {
    int next = 8;
    for (const char* name : {"Ground", "Obstacle", "Prop", "Car", "Wheel", "Wave", "Win", "Fail"})
        if (Layers::NameToLayer(name) < 0) {
            while (!Layers::Name(next).empty()) ++next;
            Layers::SetName(next, name);
        }
}

FloatObject* Piece(Scene& scene, glm::vec3 at, Transform* parent = nullptr) {
    GameObject* go = scene.CreateGameObject("Board", parent);
    go->transform()->SetPosition(at);
    go->AddComponent<BoxCollider>()->size = {1.6f, 0.2f, 1.0f};
    // Leaves the board free to move in x and y and to turn about z, which keeps play in one plane.
    go->AddComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezePositionZ |
                                                  RigidbodyConstraints::FreezeRotationX |
                                                  RigidbodyConstraints::FreezeRotationY);
    go->AddComponent<WaterObject>();
    go->AddComponent<MassFromVolume>();
    auto* fo = go->AddComponent<FloatObject>();
    fo->torque = 4.0f;
    fo->angularDrag = 1.5f;
    return fo;
}

// One frame of play at 50 physics steps a second: `pieces` boards floating with their righting
// torque, one more held by the finger and tested for its place every step against a bank and
// obstacles, and the car driving on the bank.
void BM_LevelPlayFrame(benchmark::State& state) {
    Log::SetConsole(false);
    NameLayers();
    Scene scene;
    GameObject* water = scene.CreateGameObject("Water");
    water->transform()->SetPosition({0.0f, -5.0f, 0.0f});
    water->AddComponent<WaterSurface>()->size = {60.0f, 10.0f, 10.0f};
    GameObject* bank = scene.CreateGameObject("Bank");
    bank->SetLayer(Layers::NameToLayer("Ground"));
    // The bank is 16 wide around x = -20, so it reaches from -28 to -12, and the car's start at
    // -26 is near its left end.
    bank->transform()->SetPosition({-20.0f, -1.0f, 0.0f});
    bank->AddComponent<BoxCollider>()->size = {16.0f, 2.2f, 4.0f};
    for (int i = 0; i < 6; ++i) {
        GameObject* rock = scene.CreateGameObject("Rock");
        rock->SetLayer(Layers::NameToLayer("Obstacle"));
        rock->transform()->SetPosition({-4.0f + 3.0f * i, 3.0f, 0.0f});
        rock->AddComponent<BoxCollider>()->size = {0.6f, 0.6f, 0.6f};
    }
    // Boards 1.6 wide stand 1.8 apart, which leaves gaps of 0.2 so that they do not start inside
    // each other. Twelve of them reach from x = -8 to 11.8.
    for (int i = 0; i < state.range(0); ++i) Piece(scene, {-8.0f + 1.8f * i, 0.0f, 0.0f});
    FloatObject* held = Piece(scene, {0.0f, 4.0f, 0.0f});

    TestSupport::CarFrameOptions options;
    options.massKg = 8.0f;
    options.layer = Layers::NameToLayer("Car");
    // Kept inactive until Car has been added, so that the object is complete when it is switched
    // on.
    options.active = false;
    GameObject* carObject = TestSupport::CarFrame(scene, {-26.0f, 0.5f, 0.0f}, options);
    Car* car = carObject->AddComponent<Car>();
    carObject->SetActive(true);
    // Lets 0.6 seconds of play pass untimed before the motor is switched on.
    scene.RunFrames(30, 0.02f);
    car->SwitchMotor(true).Forget();

    const Ondrel::Game::Rect bounds{-30.0f, -5.0f, 60.0f, 15.0f};
    int frame = 0;
    for (auto _ : state) {
        held->MouseDrag(glm::vec2(0.0f), bounds);  // no camera: stays, still tested
        // Sweeps the held piece from x = -6 to 3.95 in 200 frames and then starts again, so the
        // place test meets changing surroundings instead of one fixed spot.
        held->transform()->SetPosition({-6.0f + 0.05f * static_cast<float>(frame % 200), 2.0f, 0.0f});
        scene.Tick(0.02f);
        ++frame;
        // Every 400 frames, which is 8 seconds of play, the car is put back at its start, because
        // the loop may run far longer than the bank is long.
        if (frame % 400 == 0) carObject->transform()->SetPosition({-26.0f, 0.5f, 0.0f});
    }
    state.counters["floating"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LevelPlayFrame)->Arg(4)->Arg(12)->Unit(benchmark::kMicrosecond);

// Rebuilding the tray of a board: destroying the old icons and copying one per template.
void BM_TrayReset(benchmark::State& state) {
    Log::SetConsole(false);
    NameLayers();
    LevelPlayContentTypes::Register();
    Scene scene;
    // Inactive, so the pieces and icons under it stay out of play and serve as templates.
    GameObject* holder = scene.CreateGameObject("Templates", nullptr, false);
    auto* items = scene.CreateGameObject("Items")->AddComponent<RectTransform>();
    // Switched on only after its icons and itemsContent are set.
    GameObject* boardObject = scene.CreateGameObject("GameLevel", nullptr, false);
    auto* board = boardObject->AddComponent<GameLevel>();
    for (int i = 0; i < state.range(0); ++i) {
        FloatObject* piece = Piece(scene, {0.0f, 8.0f, 0.0f}, holder->transform());
        GameObject* iconObject = scene.CreateGameObject("Icon", holder->transform());
        iconObject->AddComponent<RectTransform>();
        auto* icon = iconObject->AddComponent<FloatObjectIcon>();
        icon->floatObjectTemplate = piece;
        board->floatObjectIcons.emplace_back(icon);
    }
    board->itemsContent = items;
    boardObject->SetActive(true);
    scene.Tick(0.02f);
    for (auto _ : state) {
        board->ResetLevel();
        // A step of zero adds no play time, but it still completes a frame; without one, old icons
        // would gather from pass to pass.
        scene.Tick(0.0f);  // the old icons go at the end of the frame
    }
}
BENCHMARK(BM_TrayReset)->Arg(3)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
