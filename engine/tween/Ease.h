#pragma once
#include <optional>
#include <string_view>

namespace Engine {

// The standard easing set. Evaluate maps a position in [0, 1] to a progress value; every ease
// gives exactly 0 at 0 and 1 at 1 (Back and Elastic overshoot in between).
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

float EvaluateEase(Ease ease, float t);
// "OutQuad" -> Ease::OutQuad, for content files.
std::optional<Ease> EaseFromName(std::string_view name);
std::string_view EaseName(Ease ease);

}  // namespace Engine
