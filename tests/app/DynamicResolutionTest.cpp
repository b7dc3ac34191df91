#include "app/DynamicResolution.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

namespace {

using Ondrel::App::DynamicResolution;

// A display at 60 Hz with a rasteriser whose time goes with the pixels drawn: the frame interval
// is the longer of the display's and `fullFrame` times the square of the scale.
struct Display {
    std::function<double(double seconds)> fullFrame;  // the rasteriser's time at scale 1, over time
    double seconds = 0;
    double Interval(double scale) const { return std::max(1.0 / 60, fullFrame(seconds) * scale * scale); }
};

struct Stretch {
    int changes = 0;
    int lateFrames = 0;  // frames over the budget
    int frames = 0;
};

// Runs `seconds` of frames; counts only the part after `from`.
Stretch Play(DynamicResolution& dr, Display& d, double seconds, double from = 0) {
    Stretch r;
    const double end = d.seconds + seconds, countFrom = d.seconds + from;
    while (d.seconds < end) {
        const double dt = d.Interval(dr.scale());
        d.seconds += dt;
        const bool changed = dr.AddFrame(dt);
        if (d.seconds < countFrom) continue;
        ++r.frames;
        r.changes += changed;
        r.lateFrames += dt > 1.0 / 55;
    }
    return r;
}

TEST(DynamicResolutionTest, FramesOnTimeKeepTheFullSize) {
    DynamicResolution dr;
    Display d{[](double) { return 1.0 / 90; }};
    const Stretch r = Play(dr, d, 60);
    EXPECT_EQ(r.changes, 0);
    EXPECT_DOUBLE_EQ(dr.scale(), 1.0);
}

// Rasterisers from twice to four times too slow for the budget at full size: the scale finds the
// size that keeps the frame rate within seconds, then holds it with rare probes upwards.
TEST(DynamicResolutionTest, SettlesJustUnderTheBudgetAndProbesRarely) {
    for (double slowdown : {1.5, 2.0, 4.0}) {
        SCOPED_TRACE(slowdown);
        DynamicResolution dr;
        const double full = slowdown / 55;
        Display d{[full](double) { return full; }};
        Play(dr, d, 10);
        const double fits = std::sqrt((1.0 / 55) / full);
        EXPECT_LE(dr.scale(), fits);
        EXPECT_GE(dr.scale(), 0.8 * fits);
        const Stretch settled = Play(dr, d, 120);
        EXPECT_LT(settled.lateFrames, settled.frames / 50) << "late frames once settled";
        EXPECT_LE(settled.changes, 12) << "each probe upwards and its drop count as two";
    }
}

// A display at 60 Hz shows a frame at its next refresh: a rasteriser that is on time for most
// frames and a little late for the others (its time wanders by a quarter either way, from 0.9 of
// a refresh at full size) loses a whole refresh for each late one, about 47 fps in all. The size
// goes down until the frame rate holds the budget.
TEST(DynamicResolutionTest, FramesLateForTheRefreshLowerTheSize) {
    DynamicResolution dr;
    const double refresh = 1.0 / 60;
    uint32_t seed = 12345;
    double seconds = 0;
    // Frames shown over `span` seconds and the refreshes they took; `fixed` holds the full size.
    auto play = [&](double span, int& frames, int& refreshes, bool fixed = false) {
        frames = refreshes = 0;
        for (const double end = seconds + span; seconds < end;) {
            seed = seed * 1664525u + 1013904223u;
            const double wander = 1.0 + 0.25 * (2.0 * (seed >> 8) / double(1u << 24) - 1.0);
            const double scale = fixed ? 1.0 : dr.scale();
            const double raster = 0.9 * refresh * wander * scale * scale;
            const double dt = refresh * std::max(1.0, std::ceil(raster / refresh - 1e-9));
            seconds += dt;
            if (!fixed) dr.AddFrame(dt);
            ++frames;
            refreshes += static_cast<int>(std::lround(dt / refresh));
        }
    };
    int frames = 0, refreshes = 0;
    play(10, frames, refreshes, true);
    ASSERT_LT(60.0 * frames / refreshes, 50.0) << "the stand-in display is not late enough to show anything";
    play(10, frames, refreshes);
    play(60, frames, refreshes);
    EXPECT_LT(dr.scale(), 1.0);
    EXPECT_GT(dr.scale(), 0.8) << "no lower than the late frames need";
    EXPECT_GE(60.0 * frames / refreshes, 55.0);
}

TEST(DynamicResolutionTest, ComesBackToFullSizeOnceTheLoadIsGone) {
    DynamicResolution dr;
    Display d{[](double t) { return t < 40 ? 2.0 / 55 : 1.0 / 90; }};
    Play(dr, d, 40);
    ASSERT_LT(dr.scale(), 0.75);
    Play(dr, d, 60);
    EXPECT_DOUBLE_EQ(dr.scale(), 1.0);
}

// What must not lower the size: one slow stretch shorter than two windows (a level loading),
// stalls (a hidden page, a breakpoint), and nothing goes under the smallest scale.
TEST(DynamicResolutionTest, ShortSlowStretchesAndStallsLeaveTheSize) {
    struct Case {
        const char* what;
        double from, to, interval;
    };
    for (const Case& c : {Case{"0.4 s of 10 fps", 5, 5.4, 0.1}, Case{"one 0.8 s frame", 5, 5.8, 0.8},
                          Case{"a 2 s stall", 5, 7, 2}, Case{"a 30 s stall", 5, 35, 30}}) {
        SCOPED_TRACE(c.what);
        DynamicResolution dr;
        Display d{[](double) { return 1.0 / 90; }};
        Play(dr, d, c.from);
        while (d.seconds < c.to) {
            d.seconds += c.interval;
            dr.AddFrame(c.interval);
        }
        const Stretch r = Play(dr, d, 10);
        EXPECT_EQ(r.changes, 0);
        EXPECT_DOUBLE_EQ(dr.scale(), 1.0);
    }
    DynamicResolution::Settings s;
    s.minScale = 0.6;
    DynamicResolution floor(s);
    Display slow{[](double) { return 0.9; }};  // about one frame a second: slow, not stalled
    Play(floor, slow, 30);
    EXPECT_DOUBLE_EQ(floor.scale(), 0.6);
    floor.Reset();
    EXPECT_DOUBLE_EQ(floor.scale(), 1.0);
}

}  // namespace
