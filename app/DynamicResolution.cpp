#include "app/DynamicResolution.h"

#include <algorithm>
#include <cmath>

namespace Ondrel::App {

namespace {
constexpr double Stall = 1.0;
}

DynamicResolution::DynamicResolution(Settings settings)
    : _set(settings), _scale(settings.maxScale), _raiseWait(settings.raiseAfterSeconds) {}

void DynamicResolution::Reset() {
    _scale = _set.maxScale;
    _window.clear();
    _windowSum = 0;
    _slowWindows = 0;
    _onTimeSeconds = 0;
    _raiseWait = _set.raiseAfterSeconds;
    _probedScale = 0;
    _sinceProbeSeconds = 0;
}

bool DynamicResolution::AddFrame(double interval) {
    if (!(interval > 0)) return false;
    if (interval >= Stall) {
        _window.clear();
        _windowSum = 0;
        return false;
    }
    _window.push_back(interval);
    _windowSum += interval;
    if (_windowSum < _set.windowSeconds) return false;
    const bool changed = JudgeWindow();
    _window.clear();
    _windowSum = 0;
    return changed;
}

bool DynamicResolution::JudgeWindow() {
    const double span = _windowSum;
    _sinceProbeSeconds += span;
    // The window's mean interval is its frame rate. A display shows frames at its refresh, so a
    // frame a little late takes two refreshes: a median would call a window on time with up to
    // half of its frames late. The single worst interval is left out, so that one hitch (a
    // collection, a first use) does not count against the size.
    const double worst = *std::max_element(_window.begin(), _window.end());
    const double typical = _window.size() > 1 ? (span - worst) / static_cast<double>(_window.size() - 1) : span;

    if (typical > _set.budgetSeconds) {
        _onTimeSeconds = 0;
        // A probe upwards that the next windows find too slow is taken back at once, and that
        // size waits twice as long for its next try.
        const bool failedProbe =
            _probedScale > 0 && _scale >= _probedScale - 1e-9 && _sinceProbeSeconds < 4 * _set.windowSeconds + 1e-9;
        if ((++_slowWindows < _set.slowWindowsToLower && !failedProbe) || _scale <= _set.minScale) return false;
        _slowWindows = 0;
        if (failedProbe) _raiseWait = std::min(2 * _raiseWait, _set.longestRaiseWaitSeconds);
        _probedScale = 0;
        // The rasteriser's time goes with the pixels, the square of the scale: aim a little
        // under the budget, never more than a third of the pixels at once.
        const double factor = std::clamp(0.95 * std::sqrt(_set.budgetSeconds / typical), std::sqrt(2.0 / 3.0), 0.95);
        _scale = std::max(_set.minScale, _scale * factor);
        return true;
    }
    _slowWindows = 0;
    _onTimeSeconds += span;
    if (_scale >= _set.maxScale || _onTimeSeconds < _raiseWait) return false;
    _onTimeSeconds = 0;
    // The last probe stood: the next one needs no longer wait than the first.
    if (_probedScale > 0) _raiseWait = _set.raiseAfterSeconds;
    _scale = std::min(_set.maxScale, _scale * _set.raiseStep);
    _probedScale = _scale;
    _sinceProbeSeconds = 0;
    return true;
}

}  // namespace Ondrel::App
