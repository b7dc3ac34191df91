#pragma once
#include <vector>

namespace Ondrel::App {

// Keeps the frame rate by drawing fewer pixels: a scale of the drawing buffer's edges (1 = the
// full pixel ratio) that drops when frames come slower than the budget and creeps back up when
// they keep it. A frame loop paced by the display cannot see its own headroom (it runs at the
// display's rate either way), so a raise is a probe: one that soon has to be taken back makes
// the next probe at that size wait twice as long.
class DynamicResolution {
public:
    struct Settings {
        double budgetSeconds = 1.0 / 55.0;  // the longest frame interval that counts as on time
        double minScale = 0.5;
        double maxScale = 1.0;
        double windowSeconds = 0.5;    // frames are judged by the mean interval of each window, less its worst
        int slowWindowsToLower = 3;    // a slow stretch across two windows (a level loading) changes nothing
        double raiseAfterSeconds = 3;  // on time this long before the first probe upwards
        double longestRaiseWaitSeconds = 48;
        double raiseStep = 1.1;
    };

    DynamicResolution() : DynamicResolution(Settings{}) {}
    explicit DynamicResolution(Settings settings);

    // The interval from the previous frame's start to this one's. True when the scale changed.
    // An interval of a second or more (a hidden page, a stall) ends the window unjudged.
    bool AddFrame(double intervalSeconds);

    double scale() const { return _scale; }
    // Back to full size with no history (the page's size or pixel ratio changed).
    void Reset();

private:
    bool JudgeWindow();

    Settings _set;
    double _scale;
    std::vector<double> _window;
    double _windowSum = 0;
    int _slowWindows = 0;
    double _onTimeSeconds = 0;
    double _raiseWait;
    // The scale of the last probe upwards and how long ago it was made; a drop soon after it
    // means that size is too much for now.
    double _probedScale = 0;
    double _sinceProbeSeconds = 0;
};

}  // namespace Ondrel::App
