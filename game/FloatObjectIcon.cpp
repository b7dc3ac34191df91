#include "game/FloatObjectIcon.h"

#include "engine/core/GameObject.h"

namespace Ondrel::Game {

void FloatObjectIcon::OnClick() {
    OnCreateFloatObect.Invoke(*this);
}

void FloatObjectIcon::Hide() { gameObject()->SetActive(false); }

void FloatObjectIcon::Show() { gameObject()->SetActive(true); }

}  // namespace Ondrel::Game
