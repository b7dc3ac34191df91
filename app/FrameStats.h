#pragma once
#include <string>
#include <vector>

namespace Ondrel::App {

// The time each frame of a run took, summed up at its end: how many, the mean, the 95th
// percentile and the worst, in milliseconds.
class FrameStats {
public:
    void Add(double seconds) { _seconds.push_back(seconds); }
    size_t frames() const { return _seconds.size(); }
    double MeanMs() const;
    // The time that 95 of 100 frames stayed within (nearest rank).
    double PercentileMs(double percent) const;
    double WorstMs() const;
    // "frames 600, mean 1.23 ms, p95 2.34 ms, worst 5.67 ms (CPU: the frame's work, no wait)".
    std::string Summary() const;

private:
    std::vector<double> _seconds;
};

}  // namespace Ondrel::App
