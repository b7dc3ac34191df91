#include "game/GameLevel.h"

#include "game/FloatObject.h"
#include "game/FloatObjectIcon.h"
#include "game/Star.h"

namespace Ondrel::Game {

void GameLevel::ResetLevel() {}
void GameLevel::ShowTip() {}
void GameLevel::HideTip() {}
void GameLevel::Awake() {}
void GameLevel::Start() {}
void GameLevel::Update() {}
void GameLevel::OnDestroy() {}
void GameLevel::OnCreateFloatObject(FloatObjectIcon&) {}
void GameLevel::Drag() {}
void GameLevel::OnFingerUp(Engine::Finger&) {}
void GameLevel::GetStar() {}
void GameLevel::SetTipActive(bool) {}

}  // namespace Ondrel::Game
