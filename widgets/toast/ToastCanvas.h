#pragma once
#include "widgets/Singleton.h"

namespace Ondrel::Widgets::Toast {

// The parent of every toast; it sits on an object with a canvas.
class ToastCanvas final : public Singleton<ToastCanvas> {};

}  // namespace Ondrel::Widgets::Toast
