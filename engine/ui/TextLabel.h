#pragma once
#include "engine/ui/Text.h"

namespace Engine {

// The game's text label. It is a Text in all but name, so code that looks for a Text finds
// labels too.
class TextLabel final : public Text {};

}  // namespace Engine
