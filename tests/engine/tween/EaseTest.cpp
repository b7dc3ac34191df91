/*
 * Compares EvaluateEase with a second statement of the curves in double precision. References
 * pairs Ease values with functions, many of them built from an In curve by the helpers out and
 * inout. Both tests walk that list, one sampling along each curve and the other checking exact
 * ends and names, so a new Ease value is tested only once it has a row there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "engine/tween/Ease.h"

using namespace Engine;

namespace {

// The Penner equations written out again, in double precision, as the reference.
constexpr double PI = std::numbers::pi;
// Four parabolas that meet at height 1. As 7.5625 is 2.75 squared, the first reaches 1 at t =
// 1/2.75. Each later one is centred in its stretch: the second has its low point of 0.75 at
// 1.5/2.75 and gains 0.25 towards either edge.
double BounceOut(double t) {
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}
// The first half runs the In curve at double speed and half height, the second half is its mirror
// image. For t * t this gives 0.125 at t = 0.25 and 0.875 at t = 0.75.
double InOut(double t, const std::function<double(double)>& in) {
    return t < 0.5 ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}
const double S = 1.70158;

struct Reference {
    Ease ease;
    std::function<double(double)> f;
};

std::vector<Reference> References() {
    auto quad = [](double t) { return t * t; };
    auto cubic = [](double t) { return t * t * t; };
    auto quart = [](double t) { return t * t * t * t; };
    auto quint = [](double t) { return t * t * t * t * t; };
    auto sine = [](double t) { return 1 - std::cos(t * PI / 2); };
    // The power alone would give 2^-10, about 0.001, at t = 0, so the start is set to zero by
    // hand.
    auto expo = [](double t) { return t == 0 ? 0.0 : std::pow(2, 10 * (t - 1)); };
    auto circ = [](double t) { return 1 - std::sqrt(1 - t * t); };
    // Below zero until t = S / (S + 1), about 0.63, so results outside 0 to 1 are expected here.
    auto back = [](double t) { return t * t * ((S + 1) * t - S); };
    auto elastic = [](double t) {
        // At t = 0 the formula would leave about -0.0005, so the ends are returned as they are.
        if (t == 0 || t == 1) return t;
        const double p = 0.3, s = p / 4;
        return -(std::pow(2, 10 * (t - 1)) * std::sin((t - 1 - s) * 2 * PI / p));
    };
    // Turns the curve around both axes: t * t at 0.25 becomes 1 - 0.75 * 0.75 = 0.4375. The inner
    // lambda keeps its own copy of the curve, so it stays valid after References returns.
    auto out = [](std::function<double(double)> in) { return [in](double t) { return 1 - in(1 - t); }; };
    auto inout = [](std::function<double(double)> in) { return [in](double t) { return InOut(t, in); }; };
    // Written out because it uses a larger constant, about 2.595, than back does; inout(back)
    // would give a different curve.
    auto backInOut = [](double t) {
        const double s = S * 1.525;
        t *= 2;
        if (t < 1) return 0.5 * (t * t * ((s + 1) * t - s));
        t -= 2;
        return 0.5 * (t * t * ((s + 1) * t + s) + 2);
    };
    // Also not inout(elastic): the period is 0.45 here and 0.3 there.
    auto elasticInOut = [](double t) {
        if (t == 0 || t == 1) return t;
        const double p = 0.3 * 1.5, s = p / 4;
        t = 2 * t - 1;
        if (t < 0) return -0.5 * std::pow(2, 10 * t) * std::sin((t - s) * 2 * PI / p);
        return 0.5 * std::pow(2, -10 * t) * std::sin((t - s) * 2 * PI / p) + 1;
    };
    auto bounceIn = [](double t) { return 1 - BounceOut(1 - t); };
    return {
        {Ease::Linear, [](double t) { return t; }},
        {Ease::InSine, sine},
        {Ease::OutSine, out(sine)},
        {Ease::InOutSine, [](double t) { return -(std::cos(PI * t) - 1) / 2; }},
        {Ease::InQuad, quad},
        {Ease::OutQuad, out(quad)},
        {Ease::InOutQuad, inout(quad)},
        {Ease::InCubic, cubic},
        {Ease::OutCubic, out(cubic)},
        {Ease::InOutCubic, inout(cubic)},
        {Ease::InQuart, quart},
        {Ease::OutQuart, out(quart)},
        {Ease::InOutQuart, inout(quart)},
        {Ease::InQuint, quint},
        {Ease::OutQuint, out(quint)},
        {Ease::InOutQuint, inout(quint)},
        {Ease::InExpo, expo},
        {Ease::OutExpo, out(expo)},
        {Ease::InOutExpo, inout(expo)},
        {Ease::InCirc, circ},
        {Ease::OutCirc, out(circ)},
        {Ease::InOutCirc, inout(circ)},
        {Ease::InBack, back},
        {Ease::OutBack, out(back)},
        {Ease::InOutBack, backInOut},
        {Ease::InElastic, elastic},
        {Ease::OutElastic, out(elastic)},
        {Ease::InOutElastic, elasticInOut},
        {Ease::InBounce, bounceIn},
        {Ease::OutBounce, BounceOut},
        {Ease::InOutBounce, inout(bounceIn)},
    };
}

}  // namespace

TEST(EaseTest, AgreesWithReferenceEquations) {
    for (const auto& r : References()) {
        for (int i = 0; i <= 1000; ++i) {
            const double t = i / 1000.0;
            const double want = r.f(t);
            // The reference gets t in double but the engine gets the nearest float, so the
            // tolerance has to cover that rounding as well as the float arithmetic.
            const double got = EvaluateEase(r.ease, static_cast<float>(t));
            ASSERT_NEAR(got, want, 1e-6) << EaseName(r.ease) << " at t=" << t;
        }
    }
}

TEST(EaseTest, EndsAreExactAndNamesRoundTrip) {
    for (const auto& r : References()) {
        // Compared without a tolerance, unlike the samples above, so being off by one rounding
        // step at either end fails.
        EXPECT_EQ(EvaluateEase(r.ease, 0.0f), 0.0f) << EaseName(r.ease);
        EXPECT_EQ(EvaluateEase(r.ease, 1.0f), 1.0f) << EaseName(r.ease);
        EXPECT_EQ(EaseFromName(EaseName(r.ease)), r.ease);
    }
    // An unknown name gives an empty result and no default curve.
    EXPECT_FALSE(EaseFromName("Wobbly").has_value());
}
