#pragma once
#include "widgets/Singleton.h"

namespace Ondrel::Widgets::Popup {

// The parent of every popup; it sits on an object with a canvas.
class PopupCanvas final : public Singleton<PopupCanvas> {};

}  // namespace Ondrel::Widgets::Popup
