// A level solution file from any bytes: refused with a runtime_error naming the place, or read.
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "tools/levels/Solution.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const auto s = Ondrel::Tools::Solution::Parse(text, "fuzz-solution.json");
        // What is read is what the replay can use: finite drop points and times.
        for (const auto& d : s.drops)
            if (!std::isfinite(d.x) || !std::isfinite(d.y)) __builtin_trap();
        if (!std::isfinite(s.timeoutSeconds) || !std::isfinite(s.motorDelaySeconds)) __builtin_trap();
    } catch (const std::runtime_error&) {
    }
    return 0;
}
