/*
 * Maps a position between 0 and 1 to eased progress and converts eases to and from their names.
 * EvaluateEase settles both ends itself, then its switch hands the position either to a tweeny
 * equation or to one of the elastic formulas written out here. The name table is indexed by the
 * numeric value of the enum, so its order must match the order of the enumerators in Ease.h.
 */
#include "engine/tween/Ease.h"

#include <array>
#include <cmath>
#include <numbers>

#include <tweeny/easing.h>

namespace Engine {

namespace {

// Elastic with the usual period 0.3 and amplitude 1. Written out because the packaged
// equations snap to the end value before the position reaches 1.
float ElasticIn(float t) {
    // The shift s is a quarter period, which puts the sine at -1 when t is 1, so the curve ends at
    // 1. At t = 0 the formula gives about -0.0005 rather than 0, and EvaluateEase covers that by
    // answering the ends itself.
    constexpr float p = 0.3f, s = p / 4.0f;
    const float u = t - 1.0f;
    return -(std::pow(2.0f, 10.0f * u) * std::sin((u - s) * (2.0f * std::numbers::pi_v<float>) / p));
}
float ElasticOut(float t) {
    constexpr float p = 0.3f, s = p / 4.0f;
    // At t = 0 the sine is -1 and the sum is 0. Near t = 1 the formula tends to about 1.0005, so
    // the exact 1 comes from the end check in EvaluateEase.
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * (2.0f * std::numbers::pi_v<float>) / p) + 1.0f;
}
float ElasticInOut(float t) {
    constexpr float p = 0.3f * 1.5f, s = p / 4.0f;
    const float u = 2.0f * t - 1.0f;
    const float w = (u - s) * (2.0f * std::numbers::pi_v<float>) / p;
    // The halves meet at u = 0, where the sine is -1: this one gives 0.5 and the other gives -0.5
    // + 1 = 0.5.
    if (u < 0) return -0.5f * std::pow(2.0f, 10.0f * u) * std::sin(w);
    return 0.5f * std::pow(2.0f, -10.0f * u) * std::sin(w) + 1.0f;
}

// Running from 0 to 1 makes the result the progress itself. The template keyword is required
// because run is a member template of a dependent type.
template <typename E>
float Run(const E& e, float t) {
    return e.template run<float>(t, 0.0f, 1.0f);
}

// Entry i names the ease with value i, for example 5 is OutQuad. Too few entries would still
// compile and leave empty names at the end.
constexpr std::array<std::string_view, 31> kNames = {
    "Linear",    "InSine",     "OutSine",    "InOutSine",    "InQuad",     "OutQuad",   "InOutQuad",  "InCubic",
    "OutCubic",  "InOutCubic", "InQuart",    "OutQuart",     "InOutQuart", "InQuint",   "OutQuint",   "InOutQuint",
    "InExpo",    "OutExpo",    "InOutExpo",  "InCirc",       "OutCirc",    "InOutCirc", "InBack",     "OutBack",
    "InOutBack", "InElastic",  "OutElastic", "InOutElastic", "InBounce",   "OutBounce", "InOutBounce"};

}  // namespace

float EvaluateEase(Ease ease, float t) {
    using E = tweeny::easing;
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return Run(E::sinusoidalIn, t);
        case Ease::OutSine:
            return Run(E::sinusoidalOut, t);
        case Ease::InOutSine:
            return Run(E::sinusoidalInOut, t);
        case Ease::InQuad:
            return Run(E::quadraticIn, t);
        case Ease::OutQuad:
            return Run(E::quadraticOut, t);
        case Ease::InOutQuad:
            return Run(E::quadraticInOut, t);
        case Ease::InCubic:
            return Run(E::cubicIn, t);
        case Ease::OutCubic:
            return Run(E::cubicOut, t);
        case Ease::InOutCubic:
            return Run(E::cubicInOut, t);
        case Ease::InQuart:
            return Run(E::quarticIn, t);
        case Ease::OutQuart:
            return Run(E::quarticOut, t);
        case Ease::InOutQuart:
            return Run(E::quarticInOut, t);
        case Ease::InQuint:
            return Run(E::quinticIn, t);
        case Ease::OutQuint:
            return Run(E::quinticOut, t);
        case Ease::InOutQuint:
            return Run(E::quinticInOut, t);
        case Ease::InExpo:
            return Run(E::exponentialIn, t);
        case Ease::OutExpo:
            return Run(E::exponentialOut, t);
        case Ease::InOutExpo:
            return Run(E::exponentialInOut, t);
        case Ease::InCirc:
            return Run(E::circularIn, t);
        case Ease::OutCirc:
            return Run(E::circularOut, t);
        case Ease::InOutCirc:
            return Run(E::circularInOut, t);
        case Ease::InBack:
            return Run(E::backIn, t);
        case Ease::OutBack:
            return Run(E::backOut, t);
        case Ease::InOutBack:
            return Run(E::backInOut, t);
        case Ease::InElastic:
            return ElasticIn(t);
        case Ease::OutElastic:
            return ElasticOut(t);
        case Ease::InOutElastic:
            return ElasticInOut(t);
        case Ease::InBounce:
            return Run(E::bounceIn, t);
        case Ease::OutBounce:
            return Run(E::bounceOut, t);
        case Ease::InOutBounce:
            return Run(E::bounceInOut, t);
    }
    // Reached only by a value outside the enum, which then behaves as Linear.
    return t;
}

// The match is exact and case-sensitive, so "outquad" gives no ease.
std::optional<Ease> EaseFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<Ease>(i);
    return std::nullopt;
}

std::string_view EaseName(Ease ease) {
    const auto i = static_cast<size_t>(ease);
    // A negative value turns into a huge index and also falls back to "Linear".
    return i < kNames.size() ? kNames[i] : "Linear";
}

}  // namespace Engine
