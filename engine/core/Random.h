#pragma once
#include <cstdint>
#include <random>

namespace Engine {

// Game randomness: one seedable generator on the main thread.
class Random {
public:
    static void InitState(uint32_t seed) { Engine().seed(seed); }
    // Uniform in [0, 1]; both ends can come up.
    static float Value() {
        constexpr uint32_t steps = 1u << 24;  // float has 24 bits of mantissa
        std::uniform_int_distribution<uint32_t> d(0, steps);
        return static_cast<float>(d(Engine())) / static_cast<float>(steps);
    }
    // Uniform in [min, max].
    static float Range(float min, float max) { return min + (max - min) * Value(); }
    // Uniform integer in [min, max), as game code expects; min when the range is empty.
    static int Range(int min, int max) {
        if (max <= min) return min;
        std::uniform_int_distribution<int> d(min, max - 1);
        return d(Engine());
    }

private:
    static std::mt19937& Engine() {
        static std::mt19937 engine{std::random_device{}()};
        return engine;
    }
};

}  // namespace Engine
