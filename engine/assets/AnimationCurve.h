#pragma once
#include <cstddef>
#include <vector>

namespace Engine {

// One key of a curve: value at a time with the slopes arriving at and leaving it.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

// A curve through keyframes: cubic Hermite between neighbours using their out and in tangents,
// held at the first and last value outside the keyed range.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    float Evaluate(float time) const;
    // Keeps the keys sorted by time.
    void AddKey(const Keyframe& key);
    const std::vector<Keyframe>& keys() const { return _keys; }
    size_t length() const { return _keys.size(); }
    bool operator==(const AnimationCurve&) const = default;

private:
    std::vector<Keyframe> _keys;
};

}  // namespace Engine
