#include "game/FloatObjectIcon.h"

#include "engine/core/GameObject.h"
#include "game/Guide.h"

namespace Ondrel::Game {

void FloatObjectIcon::OnClick() {
    // Any icon ends the first tutorial step, whether or not its turn has come.
    if (Guide* guide = Guide::Instance(); guide && guide->Step() == 0) guide->FinishCurrent();
    OnCreateFloatObect.Invoke(*this);
}

void FloatObjectIcon::Hide() { gameObject()->SetActive(false); }

void FloatObjectIcon::Show() { gameObject()->SetActive(true); }

}  // namespace Ondrel::Game
