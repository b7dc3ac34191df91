/*
 * Keeps each frame's time in seconds and works out the figures in milliseconds only when asked,
 * giving zeros when no frame was added.
 */
#include "app/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <fmt/format.h>

namespace Ondrel::App {

double FrameStats::MeanMs() const {
    if (_seconds.empty()) return 0.0;
    return 1000.0 * std::accumulate(_seconds.begin(), _seconds.end(), 0.0) / static_cast<double>(_seconds.size());
}

double FrameStats::PercentileMs(double percent) const {
    if (_seconds.empty()) return 0.0;
    // Works on a copy, since nth_element reorders its input.
    std::vector<double> sorted = _seconds;
    const auto rank = static_cast<size_t>(std::ceil(percent / 100.0 * static_cast<double>(sorted.size())));
    // Ranks count from 1: for 30 frames, 95 percent gives 28.5, rank 29, index 28. The clamp keeps
    // percent 0 on the first entry.
    const size_t at = std::clamp<size_t>(rank, 1, sorted.size()) - 1;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(at), sorted.end());
    return 1000.0 * sorted[at];
}

double FrameStats::WorstMs() const {
    return _seconds.empty() ? 0.0 : 1000.0 * *std::max_element(_seconds.begin(), _seconds.end());
}

std::string FrameStats::Summary() const {
    return fmt::format(
        "frames {}, mean {:.2f} ms, p95 {:.2f} ms, worst {:.2f} ms (CPU time of the frame's work; "
        "GPU time not measured)",
        frames(), MeanMs(), PercentileMs(95.0), WorstMs());
}

}  // namespace Ondrel::App
